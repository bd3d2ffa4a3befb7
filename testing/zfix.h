// Test fixture of the molecule-card readers: the records, the scratch texts
// and the layer arrays, and a run of zget on an input text.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "links/molinput/zmatrix/molinput.h"
#include "testing/errcapt.h"
#include "util/input/ffread.h"
#include "util/print/text.h"

namespace mrv {

// Angstrom per bohr used by the tests (the value does not matter to the
// grammar; it is the factor the conversions must use).
constexpr real8 TestA0 = 0.52917721092;
constexpr real8 Deg = 0.017453292519943295;  // pi / 180

struct ZFix {
  std::unique_ptr<ZMatRec> Z = std::make_unique<ZMatRec>();
  std::unique_ptr<ZSubstRec> S = std::make_unique<ZSubstRec>();
  std::vector<char> Sym = std::vector<char>(LenSym, ' ');
  std::vector<char> Lab = std::vector<char>(LenLab, ' ');
  std::vector<int4> Layer = std::vector<int4>(MaxZ), LIAn = std::vector<int4>(MaxZ), LTyp = std::vector<int4>(MaxZ),
                    LBnd = std::vector<int4>(MaxZ);
  std::vector<real8> LChg = std::vector<real8>(MaxZ), LScl = std::vector<real8>(MaxZ);
  PhyConRec PC{};

  ZFix() { PC(1) = TestA0; }
  ZLayer lay() { return {Layer.data(), LIAn.data(), LTyp.data(), LChg.data(), LBnd.data(), LScl.data()}; }

  // zget on Input; the output it printed (print on) is returned.
  std::string run(const std::string& Input, int4 IOp20 = 0, bool ConVar = true, bool Scan = false) {
    inptxt(Input);
    ffset(0);
    testing::internal::CaptureStdout();
    bool ended = false;
    try {
      zget(true, Scan, IOp20, PC, true, ConVar, *Z, *S, Sym.data(), Lab.data(), lay());
    } catch (const ErrorEnd&) {
      ended = true;
    }
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(ended) << "error end on\n" << Input << "output:\n" << out;
    return out;
  }
  // zget on Input, which must end the link; its output is returned.
  std::string fail(const std::string& Input, int4 IOp20 = 0, bool ConVar = true, bool Scan = false) {
    inptxt(Input);
    ffset(0);
    return errcapt([&] { zget(true, Scan, IOp20, PC, true, ConVar, *Z, *S, Sym.data(), Lab.data(), lay()); });
  }
  // The variable names in order, and the items of the symbols text, each
  // list ending with the kind of the delimiter that ended it ("<5>").
  std::vector<std::string> names() const { return items(S->ZNames, LenNam); }
  std::vector<std::string> syms() const { return items(Sym.data(), LenSym); }
  static std::vector<std::string> items(const char* T, int L) {
    std::vector<std::string> v;
    std::string it;
    int pos = 0;
    for (;;) {
      int k = getb(T, L, pos, it);
      if (k != DelItm) {
        std::string end(1, '<');
        end.append(std::to_string(k)).append(1, '>');
        v.push_back(end);
        return v;
      }
      v.push_back(it);
    }
  }
};

}  // namespace mrv
