/*
 * Holds compressed-column sparse matrices: building them from element lists, packing and unpacking
 * packed triangles, sums, storage in internal files, structure checks and Cholesky factors through
 * CHOLMOD. Most builders collect (column, row, value) elements and hand them to fromcoo, which
 * sorts them, merges repeated positions and turns per-column counts into column pointers. The
 * Cholesky path wraps a symmetric matrix as a CHOLMOD view without copying its rows or values,
 * fixes a single ordering, analyses, factorises, then copies L and L^-1 back with thresholds and
 * permutes them. Each CHOLMOD call gets its own Chm workspace, finished on every exit.
 */
#include "util/sparse/sparse.h"

#include <cholmod.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "util/base/errend.h"
#include "util/rwf/rwfile.h"

namespace mrv {

namespace {

// One stored element while a matrix is assembled.
struct Ent {
  // Column first, then row, both from 0; the brace initialisers below rely on this order.
  int4 j, i;
  real8 x;
};

// Column-compressed from elements in any order, those of one position
// added up.
SpMat fromcoo(int4 N, bool Sym, std::vector<Ent>& E) {
  // After the sort, elements of one position sit next to each other, so the loop below can merge
  // them in one pass; being stable, repeats are added in their given order.
  std::stable_sort(E.begin(), E.end(), [](const Ent& a, const Ent& b) { return a.j != b.j ? a.j < b.j : a.i < b.i; });
  SpMat s;
  s.N = N;
  s.Sym = Sym;
  s.P.assign(N + 1, 0);
  s.I.reserve(E.size());
  s.X.reserve(E.size());
  for (size_t k = 0; k < E.size(); ++k) {
    // A repeated position adds to the element just stored: the test's (row 2, column 0) items -2
    // and 1 give -1.
    if (k > 0 && E[k].j == E[k - 1].j && E[k].i == E[k - 1].i) {
      s.X.back() += E[k].x;
      continue;
    }
    s.I.push_back(E[k].i);
    s.X.push_back(E[k].x);
    // Counts the elements of each column in P(j+1); the running sum below turns counts 2, 1 into
    // pointers 0, 2, 3.
    ++s.P[E[k].j + 1];
  }
  for (int4 j = 0; j < N; ++j) s.P[j + 1] += s.P[j];
  return s;
}

// CHOLMOD's workspace for one call, ended whatever happens.
struct Chm {
  cholmod_common c;
  Chm() { cholmod_start(&c); }
  ~Chm() { cholmod_finish(&c); }
  Chm(const Chm&) = delete;
  Chm& operator=(const Chm&) = delete;
};

// A view of S for CHOLMOD: lower triangle, stype -1.
cholmod_sparse view(const SpMat& S, std::vector<int>& Pi) {
  Pi.assign(S.P.begin(), S.P.end());
  cholmod_sparse a{};
  a.nrow = a.ncol = static_cast<size_t>(S.N);
  a.nzmax = static_cast<size_t>(S.nnz());
  a.p = Pi.data();
  a.i = const_cast<int4*>(S.I.data());
  a.x = const_cast<real8*>(S.X.data());
  // CHOLMOD then reads only the lower triangle, which is what a Sym matrix stores.
  a.stype = -1;
  a.itype = CHOLMOD_INT;
  a.xtype = CHOLMOD_REAL;
  a.dtype = CHOLMOD_DOUBLE;
  a.sorted = 1;
  a.packed = 1;
  return a;
}

// The single ordering CHOLMOD is to use: natural, approximate minimum
// degree, or METIS nested dissection.
void order(cholmod_common& c, ChoOrd Ord) {
  // With one method CHOLMOD tries no other orderings.
  c.nmethods = 1;
  c.method[0].ordering = Ord == ChoOrd::None ? CHOLMOD_NATURAL : Ord == ChoOrd::MinDeg ? CHOLMOD_AMD : CHOLMOD_METIS;
  c.postorder = 0;
  // A simplicial LL^T factor lets factor_to_sparse yield L itself; with no error handler, callers
  // read c.status.
  c.supernodal = CHOLMOD_SIMPLICIAL;
  c.final_ll = 1;
  c.print = 0;
  c.error_handler = nullptr;
}

cholmod_factor* analyse(cholmod_common& c, cholmod_sparse* A, ChoOrd Ord) {
  order(c, Ord);
  cholmod_factor* f = cholmod_analyze(A, &c);
  if (!f)
    mrverr("Sparse Cholesky: the analysis of the matrix failed (CHOLMOD status " + std::to_string(c.status) + ").");
  return f;
}

// Copies CHOLMOD's sparse M (unsymmetric, sorted or not) keeping |x| > Thr
// and the diagonal.
SpMat take(const cholmod_sparse* M, real8 Thr) {
  SpMat s;
  s.N = static_cast<int4>(M->ncol);
  s.P.assign(s.N + 1, 0);
  const int* p = static_cast<const int*>(M->p);
  const int* ii = static_cast<const int*>(M->i);
  const double* x = static_cast<const double*>(M->x);
  std::vector<std::pair<int4, real8>> col;
  for (int4 j = 0; j < s.N; ++j) {
    col.clear();
    for (int k = p[j]; k < p[j + 1]; ++k)
      if (ii[k] == j || std::fabs(x[k]) > Thr) col.emplace_back(ii[k], x[k]);
    // CHOLMOD's result may be unsorted, but SpMat needs ascending rows.
    std::sort(col.begin(), col.end());
    for (const auto& [i, v] : col) s.I.push_back(i), s.X.push_back(v);
    s.P[j + 1] = static_cast<long>(s.I.size());
  }
  return s;
}

// Columns of M renumbered: column j of M becomes column Map(j).
SpMat colperm(const SpMat& M, const std::vector<int4>& Map) {
  std::vector<Ent> e;
  e.reserve(M.nnz());
  for (int4 j = 0; j < M.N; ++j)
    for (long k = M.P[j]; k < M.P[j + 1]; ++k) e.push_back({Map[j], M.I[k], M.X[k]});
  return fromcoo(M.N, false, e);
}

// Rows of M renumbered: row i of M becomes row Map(i).
SpMat rowperm(const SpMat& M, const std::vector<int4>& Map) {
  std::vector<Ent> e;
  e.reserve(M.nnz());
  for (int4 j = 0; j < M.N; ++j)
    for (long k = M.P[j]; k < M.P[j + 1]; ++k) e.push_back({j, Map[M.I[k]], M.X[k]});
  return fromcoo(M.N, false, e);
}

}  // namespace

real8 SpMat::at(int4 i, int4 j) const {
  // A symmetric matrix holds only i >= j, so (0, 2) is read as (2, 0).
  if (Sym && i < j) std::swap(i, j);
  const auto b = I.begin() + P[j], e = I.begin() + P[j + 1];
  // The binary search needs the column's rows ascending.
  const auto it = std::lower_bound(b, e, i);
  return it != e && *it == i ? X[it - I.begin()] : 0.0;
}

SpMat sppack(int4 N, const real8* A, real8 ZThr) {
  SpMat s;
  s.N = N;
  s.Sym = true;
  s.P.assign(N + 1, 0);
  for (long j = 0; j < N; ++j) {
    for (long i = j; i < N; ++i) {
      // Packed by rows of the lower triangle: (i, j) with i >= j sits at i(i+1)/2 + j, e.g. (2, 1)
      // at word 4; i runs up from j, so rows come out ascending.
      const real8 a = A[i * (i + 1) / 2 + j];
      if (i == j || std::fabs(a) > ZThr) s.I.push_back(static_cast<int4>(i)), s.X.push_back(a);
    }
    s.P[j + 1] = static_cast<long>(s.I.size());
  }
  return s;
}

SpMat unpklt(int4 N, long NItems, const real8* Items, int4 Col, real8 ZThr) {
  std::vector<Ent> e;
  e.reserve(NItems + N);
  // A zero on each diagonal makes every diagonal element exist even when no item names it; items
  // of the diagonal are added onto it.
  for (int4 j = 0; j < N; ++j) e.push_back({j, j, 0.0});
  for (long k = 0; k < NItems; ++k) {
    int4 rc[2];
    // The two 4-byte integers share the item's first word, so they are copied out, not converted.
    std::memcpy(rc, Items + 4 * k, sizeof rc);
    // Row first, column second, from 1; the row may not lie above the column.
    if (rc[0] < 1 || rc[1] < 1 || rc[0] > N || rc[1] > rc[0])
      mrverr("unpklt: item " + std::to_string(k + 1) + " has no place in a lower triangle of order " +
             std::to_string(N) + ".");
    const real8 x = Items[4 * k + Col];
    // The item's column becomes the element's column and its row the row, both made 0-based.
    if (rc[0] == rc[1] || std::fabs(x) > ZThr) e.push_back({rc[1] - 1, rc[0] - 1, x});
  }
  return fromcoo(N, true, e);
}

SpMat spad2(const SpMat& A, real8 F, const SpMat& B) {
  if (A.N != B.N || A.Sym != B.Sym) mrverr("spad2: the matrices differ in order or kind.");
  std::vector<Ent> e;
  e.reserve(A.nnz() + B.nnz());
  for (int4 j = 0; j < A.N; ++j) {
    for (long k = A.P[j]; k < A.P[j + 1]; ++k) e.push_back({j, A.I[k], A.X[k]});
    // Positions in both patterns are added by fromcoo; a sum of zero stays a stored element.
    for (long k = B.P[j]; k < B.P[j + 1]; ++k) e.push_back({j, B.I[k], F * B.X[k]});
  }
  return fromcoo(A.N, A.Sym, e);
}

void spunpk(const SpMat& S, real8* A) {
  const long n = S.N;
  // Positions not stored stay zero; r and c put either triangle's element in the lower packed
  // place.
  std::fill(A, A + n * (n + 1) / 2, 0.0);
  for (long j = 0; j < n; ++j)
    for (long k = S.P[j]; k < S.P[j + 1]; ++k) {
      const long i = S.I[k];
      const long r = std::max(i, j), c = std::min(i, j);
      A[r * (r + 1) / 2 + c] = S.X[k];
    }
}

void spstor(int4 IFile, const SpMat& S) {
  const long n = S.N, nz = S.nnz();
  // Word 0 holds N and the Sym flag as two 4-byte integers, word 1 the count as 64 bits, then n +
  // 1 pointers of 64 bits each, the rows packed as 4-byte integers in intowp(nz) words, then the
  // values.
  const wlen len = 2 + (n + 1) + intowp(nz) + nz;
  std::vector<real8> w(static_cast<size_t>(len), 0.0);
  const int4 head[2] = {S.N, S.Sym ? 1 : 0};
  std::memcpy(&w[0], head, sizeof head);
  const long long nzl = nz;
  std::memcpy(&w[1], &nzl, sizeof nzl);
  for (long j = 0; j <= n; ++j) {
    const long long pj = S.P[j];
    std::memcpy(&w[2 + j], &pj, sizeof pj);
  }
  if (nz > 0) std::memcpy(&w[2 + n + 1], S.I.data(), sizeof(int4) * nz);
  if (nz > 0) std::memcpy(&w[2 + n + 1 + intowp(nz)], S.X.data(), sizeof(real8) * nz);
  // The file is sized to exactly len words, the total spretr checks against itqry.
  conddf(IFile, len);
  fileio(1, -IFile, len, w.data(), 0);
}

std::string spbad(const SpMat& M) {
  const long n = M.N;
  if (M.N < 0 || static_cast<long>(M.P.size()) != n + 1) return "its column pointers do not fit its order";
  if (M.P[0] != 0 || static_cast<long>(M.I.size()) != M.P[n] || M.X.size() != M.I.size())
    return "its element count does not fit its column pointers";
  for (long j = 0; j < n; ++j) {
    if (M.P[j + 1] < M.P[j]) return "the column pointer of column " + std::to_string(j + 1) + " decreases";
    for (long k = M.P[j]; k < M.P[j + 1]; ++k) {
      const long i = M.I[k];
      const std::string at = "element " + std::to_string(k + 1) + " (column " + std::to_string(j + 1) + ")";
      if (i < 0 || i >= n) return at + " has row " + std::to_string(i + 1) + ", outside 1 to " + std::to_string(n);
      // Strictly ascending, so a row given twice in a column fails too.
      if (k > M.P[j] && i <= M.I[k - 1]) return at + ": the rows of the column do not ascend";
      if (M.Sym && i < j) return at + " lies above the diagonal of a symmetric matrix";
      if (!std::isfinite(M.X[k])) return at + " is not a finite number";
    }
  }
  return {};
}

void checkf(const std::string& Title, const SpMat& M) {
  const std::string why = spbad(M);
  if (!why.empty()) mrverr("Sparse matrix " + Title + " is damaged: " + why + ".");
}

void spdisp(const std::string& Title, const SpMat& M) {
  std::printf(" %s: order %d, %ld stored elements%s.\n", Title.c_str(), M.N, M.nnz(),
              M.Sym ? " (lower triangle)" : "");
  for (int4 j = 0; j < M.N; ++j)
    for (long k = M.P[j]; k < M.P[j + 1]; ++k) std::printf(" %7d %7d %20.10E\n", M.I[k] + 1, j + 1, M.X[k]);
}

SpMat spretr(int4 IFile) {
  const wlen len = itqry(IFile);
  auto bad = [&] { mrverr("File " + std::to_string(IFile) + " does not hold a sparse matrix."); };
  // Fewer than three words cannot hold the header and a single column pointer.
  if (len < 3) bad();
  std::vector<real8> w(static_cast<size_t>(len));
  fileio(2, -IFile, len, w.data(), 0);
  int4 head[2];
  long long nz = 0;
  std::memcpy(head, &w[0], sizeof head);
  std::memcpy(&nz, &w[1], sizeof nz);
  const long n = head[0];
  // The length is rebuilt from the header; any other length means the file holds something else.
  if (n < 0 || nz < 0 || 2 + (n + 1) + intowp(nz) + nz != len) bad();
  SpMat s;
  s.N = head[0];
  s.Sym = head[1] != 0;
  s.P.resize(n + 1);
  for (long j = 0; j <= n; ++j) {
    long long pj = 0;
    std::memcpy(&pj, &w[2 + j], sizeof pj);
    s.P[j] = static_cast<long>(pj);
  }
  if (s.P[0] != 0 || s.P[n] != nz) bad();
  for (long j = 0; j < n; ++j)
    if (s.P[j + 1] < s.P[j]) bad();
  s.I.resize(nz);
  s.X.resize(nz);
  if (nz > 0) std::memcpy(s.I.data(), &w[2 + n + 1], sizeof(int4) * nz);
  if (nz > 0) std::memcpy(s.X.data(), &w[2 + n + 1 + intowp(nz)], sizeof(real8) * nz);
  // Rows are checked against the order but not for ascending; spbad checks that.
  for (long k = 0; k < nz; ++k)
    if (s.I[k] < 0 || s.I[k] >= n) bad();
  return s;
}

long spcnt(const SpMat& S, ChoOrd Ord) {
  Chm m;
  std::vector<int> pi;
  cholmod_sparse a = view(S, pi);
  cholmod_factor* f = analyse(m.c, &a, Ord);
  // lnz comes from the symbolic analysis alone, the same count spchol returns as NNZ.
  const long n = static_cast<long>(m.c.lnz);
  cholmod_free_factor(&f, &m.c);
  return n;
}

bool spchol(const SpMat& S, ChoOrd Ord, real8 ZThr2, SpMat& U, SpMat& UInv, std::vector<int4>& Perm, long& NNZ) {
  if (!S.Sym) mrverr("spchol: the matrix is not held as symmetric.");
  Chm m;
  std::vector<int> pi;
  cholmod_sparse a = view(S, pi);
  cholmod_factor* f = analyse(m.c, &a, Ord);
  cholmod_factorize(&a, f, &m.c);
  // A minor below n means the factorisation stopped at a column that was not positive; Perm and
  // NNZ are left as they were.
  if (m.c.status == CHOLMOD_NOT_POSDEF || f->minor < f->n) {
    cholmod_free_factor(&f, &m.c);
    U = SpMat{}, UInv = SpMat{};
    return false;
  }
  Perm.assign(static_cast<const int*>(f->Perm), static_cast<const int*>(f->Perm) + S.N);
  // L, and L^-1 from L X = I.
  cholmod_factor* g = cholmod_copy_factor(f, &m.c);
  cholmod_sparse* L = cholmod_factor_to_sparse(g, &m.c);
  cholmod_sparse* id = cholmod_speye(S.N, S.N, CHOLMOD_REAL, &m.c);
  cholmod_sparse* li = cholmod_spsolve(CHOLMOD_L, f, id, &m.c);
  cholmod_sparse* lt = cholmod_transpose(L, 1, &m.c);
  cholmod_sparse* lit = cholmod_transpose(li, 1, &m.c);
  // An allocation failure of any of the four ends the link.
  if (!L || !li || !lt || !lit)
    mrverr("Sparse Cholesky: out of memory (CHOLMOD status " + std::to_string(m.c.status) + ").");
  NNZ = static_cast<long>(cholmod_nnz(L, &m.c));
  // U = L^T P: column k of L^T goes to column Perm(k); U^-1 = P^T L^-T: row
  // k of L^-T goes to row Perm(k).
  U = colperm(take(lt, ZThr2), Perm);
  UInv = rowperm(take(lit, ZThr2), Perm);
  for (cholmod_sparse* s : {L, id, li, lt, lit}) cholmod_free_sparse(&s, &m.c);
  cholmod_free_factor(&g, &m.c);
  cholmod_free_factor(&f, &m.c);
  return true;
}

}  // namespace mrv
