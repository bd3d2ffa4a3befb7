// Structures from the checkpoint file, and the molecule link 101 keeps there.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <random>

#include "morvane/zmat.h"
#include "testing/gfix.h"

namespace mrv {
namespace {

const std::string HoohText =
    "HOOH\n\n0 1\nH\nO 1 roh\nO 2 roo 1 a\nH 3 roh 2 a 1 d\n\nroh 0.967\nroo 1.456 H 0.5\na 102.3\nd 113.7\n\n";

class Chk : public GeoFix {
 protected:
  std::vector<real8> d0;
  // A first job that leaves the molecule in the checkpoint file.
  void first() {
    run(HoohText);
    d0 = dists();
  }
  int chk(int F) { return filnum(F, UnitChk); }
};

TEST_F(Chk, TheCheckpointFileHoldsTheMolecule) {
  first();
  EXPECT_EQ(itqry(chk(IRwMol)), MolWords);
  EXPECT_EQ(itqry(chk(IRwLbl)), LenLbl);
  EXPECT_EQ(itqry(chk(IRwZ)), LenZ);
  EXPECT_EQ(itqry(chk(IRwZS)), LenS);
  EXPECT_EQ(itqry(chk(IRwCon)), itqry(IRwCon));
  EXPECT_EQ(itqry(chk(IRwLay)), itqry(IRwLay));
  auto m = std::make_unique<MolRec>();
  xread(chk(IRwMol), m.get(), MolWords);
  EXPECT_EQ(m->NAtoms, 4);
  EXPECT_EQ(m->C[3][1], Mol.C[3][1]);
  // A Cartesian job afterwards keeps no Z-matrix there either.
  run("Water\n\n0 1\nO 0.0 0.0 0.0\nH 0.0 0.0 0.96\nH 0.0 0.9 -0.3\n\n", {{29, 1}});
  EXPECT_EQ(itqry(chk(IRwZ)), 0);
  EXPECT_EQ(itqry(chk(IRwZS)), 0);
  xread(chk(IRwMol), m.get(), MolWords);
  EXPECT_EQ(m->NAtoms, 3);
}

TEST_F(Chk, ZMatrixFromTheCheckpoint) {
  first();
  std::memset(&Mol, 0, sizeof Mol);
  std::string out = run("Again\n\n-1 2\n\nnext\n", {{29, 2}});
  EXPECT_NE(out.find(" Z-Matrix taken from the checkpoint file:\n Checkpoint file: " + dir + "/chk\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find(" Charge = -1 Multiplicity = 2\n"), std::string::npos) << out;
  EXPECT_NE(out.find(" Recover connectivity data from disk.\n"), std::string::npos) << out;
  EXPECT_EQ(inpcnt(), 4);
  EXPECT_EQ(Mol.ICharg, -1);
  EXPECT_EQ(Mol.Multip, 2);
  EXPECT_EQ(dists(), d0);
  EXPECT_EQ(bonds().size(), 3u);
  // The variables come back with flag codes above 0 cleared and no steps.
  auto s = std::make_unique<ZSubstRec>();
  xread(IRwZS, s.get(), LenS);
  EXPECT_EQ(s->ZFlags[1], 0);
  EXPECT_EQ(s->ZSteps[1], 0.0);
  // The title is the new one, in the checkpoint file as well.
  char t[8];
  fileio(2, -chk(IRwLbl), 1, t, PosTtl);
  EXPECT_EQ(std::string(t, 6), "Again ");
}

TEST_F(Chk, NewValuesForTheVariables) {
  first();
  std::string out = run("Modify\n\n0 1\n\nd 180.0\n\n", {{29, 6}});
  EXPECT_NE(out.find(" Replacement values for variables:\n"), std::string::npos) << out;
  // trans H-O-O-H: the hydrogens are farther apart than at 113.7 degrees.
  std::vector<real8> d = dists();
  EXPECT_NEAR(d[0], d0[0], 1e-12);
  EXPECT_NEAR(d[5], d0[5], 1e-12);
  EXPECT_GT(d[3], d0[3] + 0.1);
}

// New values for the variables of the checkpoint's Z-matrix move the atoms:
// the coordinates are made again from the Z-matrix with those values, so
// that /Mol/ and the Z-matrix of 507 describe one structure.  Cards that
// change no value (a flag alone, the value the variable has, none at all)
// keep the checkpoint's coordinates as they are, here turned and shifted
// away from the frame of the Z-matrix so that a conversion would show.
TEST_F(Chk, OnlyNewValuesMoveTheAtoms) {
  first();
  auto m = std::make_unique<MolRec>();
  xread(chk(IRwMol), m.get(), MolWords);
  for (int a = 0; a < m->NAtoms; ++a) {
    const real8 y = m->C[a][1], z = m->C[a][2];
    m->C[a][0] += 1.5;
    m->C[a][1] = -z - 0.25;
    m->C[a][2] = y + 2.0;
  }
  std::vector<std::vector<real8>> saved;
  for (int f : {IRwZ, IRwZS}) {
    saved.emplace_back(itqry(chk(f)));
    xread(chk(f), saved.back().data(), wlen(saved.back().size()));
  }
  const struct {
    const char* what;
    const char* cards;
    bool kept;
    int4 flag;  // the flag code of d afterwards
  } cases[] = {
      {"no cards", "", true, 0},
      {"a flag alone", "d F\n", true, -1},
      {"the value d has", "d 113.7\n", true, 0},
      {"the value d has and a flag", "d 113.7 F\n", true, -1},
      {"a new value", "d 180.0\n", false, 0},
      {"a new value and a flag", "roo 1.5 F\n", false, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    xwrite(chk(IRwMol), m.get(), MolWords);
    xwrite(chk(IRwZ), saved[0].data(), wlen(saved[0].size()));
    xwrite(chk(IRwZS), saved[1].data(), wlen(saved[1].size()));
    run(std::string("Modify\n\n0 1\n\n") + c.cards + "\n", {{29, 6}});
    ASSERT_EQ(Mol.NAtoms, 4);
    bool same = true;
    for (int a = 0; a < 4; ++a)
      for (int k = 0; k < 3; ++k) same = same && Mol.C[a][k] == m->C[a][k];
    EXPECT_EQ(same, c.kept);
    if (!c.kept) {
      // The frame of the Z-matrix: card 1 at the origin, card 2 on +z.
      EXPECT_EQ(Mol.C[0][0], 0.0);
      EXPECT_EQ(Mol.C[0][2], 0.0);
      EXPECT_EQ(Mol.C[1][0], 0.0);
      EXPECT_GT(Mol.C[1][2], 0.0);
      EXPECT_NE(dists(), d0);
    } else {
      for (size_t k = 0; k < d0.size(); ++k) EXPECT_NEAR(dists()[k], d0[k], 1e-12);
    }
    auto s = std::make_unique<ZSubstRec>();
    xread(IRwZS, s.get(), LenS);
    const int kv = std::string(c.cards).rfind("roo", 0) == 0 ? 1 : 3;
    EXPECT_EQ(s->ZFlags[kv], c.flag);
  }
}

TEST_F(Chk, CartesianCoordinatesFromTheCheckpoint) {
  first();
  // A new job: its read-write file holds none of the first job's records.
  for (int f : {IRwCon, IRwZ, IRwZS}) fileio(5, f, 0, nullptr, 0);
  std::string out = run("Again\n\n0 1\n\n", {{29, 3}});
  EXPECT_NE(out.find(" Cartesian coordinates read from the checkpoint file:\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("No Z-matrix found"), std::string::npos) << out;
  EXPECT_EQ(dists(), d0);
  // No Z-matrix is saved from this path; the checkpoint file keeps the one
  // it had, which describes the same molecule.
  EXPECT_EQ(itqry(IRwZ), 0);
  EXPECT_EQ(itqry(chk(IRwZ)), LenZ);
  EXPECT_EQ(itqry(chk(IRwZS)), LenS);
  // The connectivity came from the checkpoint file's 503.
  EXPECT_EQ(bonds().size(), 3u);
}

TEST_F(Chk, EverythingFromTheCheckpoint) {
  first();
  std::memset(&Mol, 0, sizeof Mol);
  std::string out = run("", {{29, 7}});
  EXPECT_EQ(inpcnt(), 0);
  EXPECT_NE(out.find(" ----\n HOOH\n ----\n"), std::string::npos) << out;
  EXPECT_NE(out.find(" Charge =  0 Multiplicity = 1\n"), std::string::npos) << out;
  EXPECT_EQ(dists(), d0);
}

TEST_F(Chk, ACheckpointWithoutAStructure) {
  struct Bad {
    int4 where;
    const char* input;
    const char* msg;
  };
  for (const Bad& b : std::vector<Bad>{{2, "T\n\n0 1\n\n", "The checkpoint file holds no molecule (file 997)."},
                                       {3, "T\n\n0 1\n\n", "The checkpoint file holds no molecule (file 997)."},
                                       {7, "", "The checkpoint file holds no title (file 502)."}}) {
    std::string out = fail(b.input, {{29, b.where}});
    EXPECT_NE(out.find(b.msg), std::string::npos) << out;
  }
}

TEST_F(Chk, ADamagedCheckpointIsRefused) {
  first();
  auto m = std::make_unique<MolRec>();
  xread(chk(IRwMol), m.get(), MolWords);
  m->NAtoms = 30000;
  xwrite(chk(IRwMol), m.get(), MolWords);
  std::string out = fail("T\n\n0 1\n\n", {{29, 3}});
  EXPECT_NE(out.find("The molecule on the checkpoint file has 30000 atoms."), std::string::npos) << out;
  m->NAtoms = 4;
  xwrite(chk(IRwMol), m.get(), MolWords);
  auto z = std::make_unique<ZMatRec>();
  xread(chk(IRwZ), z.get(), LenZ);
  z->NZ = -3;
  xwrite(chk(IRwZ), z.get(), LenZ);
  out = fail("T\n\n0 1\n\n", {{29, 2}});
  EXPECT_NE(out.find("The Z-matrix on the checkpoint file is damaged."), std::string::npos) << out;
}

// Cards of the checkpoint's Z-matrix that lead outside their records: a
// reference to no earlier card, an atomic number beyond the elements, a
// value that names a variable the record does not hold (the most negative
// integer has no size of its own), and a charge beyond any molecule.  Each
// ends the link with a line naming the record and the card.
TEST_F(Chk, DamagedCardsOfTheZMatrixAreRefused) {
  first();
  auto z0 = std::make_unique<ZMatRec>();
  auto m0 = std::make_unique<MolRec>();
  xread(chk(IRwZ), z0.get(), LenZ);
  xread(chk(IRwMol), m0.get(), MolWords);
  const struct {
    const char* what;
    void (*edit)(ZMatRec&, MolRec&);
    int4 where;
    const char* msg;
  } cases[] = {
      {"a reference to a later card", [](ZMatRec& z, MolRec&) { z.IZ(3, 2) = 4; }, 2,
       " Checkpoint file 507 (the Z-matrix): card 3: reference centre 4 is not an earlier card.\n"
       " The Z-matrix on the checkpoint file is damaged.\n"},
      {"an atomic number beyond the elements", [](ZMatRec& z, MolRec&) { z.IAnZ[1] = 105; }, 6,
       " Checkpoint file 507 (the Z-matrix): card 2: atomic number 105.\n"},
      {"a variable beyond the record", [](ZMatRec& z, MolRec&) { z.LBl[1] = 5; }, 2,
       "Z-matrix card 2 names variable 5 of only 4."},
      {"the most negative variable", [](ZMatRec& z, MolRec&) { z.LAlpha[2] = -2147483647 - 1; }, 7,
       "Z-matrix card 3 names variable 2147483648 of only 4."},
      {"an atom beyond the elements", [](ZMatRec&, MolRec& m) { m.IAn[3] = -7; }, 3,
       " Checkpoint file 997 (the molecule): atom 4 has atomic number -7.\n"},
      {"128 atoms more, as a flipped bit of the count gives", [](ZMatRec&, MolRec& m) { m.NAtoms |= 0x80; }, 3,
       " Checkpoint file 997 (the molecule): atoms "},
      {"electrons that do not add up", [](ZMatRec&, MolRec& m) { m.NE = m.NAE + m.NBE + 1; }, 3,
       " electrons, "},
      {"a charge beyond any molecule", [](ZMatRec&, MolRec& m) { m.ICharg = 2147483647; }, 7,
       "Charge 2147483647 is out of range (-2080000 to 2080000)."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto z = std::make_unique<ZMatRec>(*z0);
    auto m = std::make_unique<MolRec>(*m0);
    c.edit(*z, *m);
    xwrite(chk(IRwZ), z.get(), LenZ);
    xwrite(chk(IRwMol), m.get(), MolWords);
    const std::string out = fail(c.where == 7   ? ""
                                 : c.where == 6 ? "T\n\n0 1\n\nd 150.0\n\n"
                                                : "T\n\n0 1\n\n",
                                 {{29, c.where}});
    EXPECT_NE(out.find(c.msg), std::string::npos) << out;
  }
}

TEST_F(Chk, AZMatrixCardAfterTheChargeCard) {
  first();
  std::string out = fail("T\n\n0 1\nO\n\n", {{29, 2}});
  EXPECT_NE(out.find("Z-Matrix unexpectedly found in input stream."), std::string::npos) << out;
}

// Damaged checkpoint files: the records a first job left (997, 502, 503,
// 507, 570, 674) with counts, references, atomic numbers, values and
// lengths changed at random (a fixed seed), one to three changes a run, read
// back by each kind of Geom=CheckPoint.  Every run of the link either takes
// the structure or ends with a message; none may take the process down.
TEST_F(Chk, DamagedRecordsEndTheLinkWithAMessage) {
  first();
  // Where the counts, references and values stand in each record (bytes):
  // a change lands on one of the first entries of a field.
  const struct {
    int rec;
    std::vector<std::size_t> at;
  } fields[] = {
      {IRwMol, {0, 8, offsetof(MolRec, IAn), offsetof(MolRec, NBsUse), offsetof(MolRec, C)}},
      {IRwLbl, {160000}},
      {IRwCon, {0, 8, 24}},
      {IRwZ,
       {offsetof(ZMatRec, IAnZ), offsetof(ZMatRec, IZv), offsetof(ZMatRec, IZv) + 4 * MaxZ,
        offsetof(ZMatRec, IZv) + 8 * MaxZ, offsetof(ZMatRec, IZv) + 12 * MaxZ, offsetof(ZMatRec, BL),
        offsetof(ZMatRec, Alpha), offsetof(ZMatRec, Beta), offsetof(ZMatRec, LBl), offsetof(ZMatRec, LAlpha),
        offsetof(ZMatRec, LBeta), offsetof(ZMatRec, NZ), offsetof(ZMatRec, IAtTyZ)}},
      {IRwZS, {0, offsetof(ZSubstRec, ZVals), offsetof(ZSubstRec, ZFlags), offsetof(ZSubstRec, ZSteps)}},
      {IRwLay, {0, 8, 20, 40}},
  };
  const int pick[] = {0, 0, 1, 2, 3, 3, 3, 3, 3, 4, 4, 5};  // the Z-matrix and its variables most often
  std::vector<std::vector<real8>> good;
  for (const auto& f : fields) {
    good.emplace_back(itqry(chk(f.rec)));
    xread(chk(f.rec), good.back().data(), wlen(good.back().size()));
  }
  const int4 ints[] = {0, -1, 5, 105, -1002, 20001, 60001, INT32_MAX, INT32_MIN};
  const real8 reals[] = {std::nan(""), INFINITY, -INFINITY, 1.0e300, -1.0e300, 0.0, -1.0, 4.0};
  const struct {
    int4 where;
    const char* input;
  } ways[] = {{2, "T\n\n0 1\n\n"}, {3, "T\n\n0 1\n\n"}, {6, "T\n\n0 1\n\nd 150.0\n\n"}, {7, ""}};
  std::mt19937_64 g(101);
  int ended = 0, runs = 300;
  testing::internal::CaptureStdout();
  for (int run = 0; run < runs; ++run) {
    for (std::size_t r = 0; r < good.size(); ++r) xwrite(chk(fields[r].rec), good[r].data(), wlen(good[r].size()));
    for (int k = 0; k <= run % 3; ++k) {
      const auto& f = fields[pick[g() % std::size(pick)]];
      const wlen len = itqry(chk(f.rec));
      if (g() % 5 == 0) {  // another length, or none
        const wlen to[] = {0, 1, len - 1, len + 1, len / 2}, l = to[g() % 5];
        l <= 0 ? fileio(5, chk(f.rec), wlen{0}, nullptr, 0) : conddf(chk(f.rec), l);
        continue;
      }
      const std::size_t at = f.at[g() % f.at.size()] + 8 * (g() % 4);
      unsigned char word[16];
      if (len < wlen(at / 8 + 2)) continue;
      fileio(2, -chk(f.rec), 2, word, at / 8);
      if (g() % 3 == 0)
        std::memcpy(word, &reals[g() % std::size(reals)], 8);
      else
        std::memcpy(word + at % 8 + 4 * (g() % 2), &ints[g() % std::size(ints)], 4);
      fileio(1, -chk(f.rec), 2, word, at / 8);
    }
    const auto& way = ways[run % 4];
    opts({{29, way.where}});
    inptxt(way.input);
    ffset(0);
    try {
      RdMol();
    } catch (const ErrorEnd&) {
      ++ended;
    }
  }
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_GT(ended, 0) << out;
  EXPECT_LT(ended, runs) << out;
}

}  // namespace
}  // namespace mrv
