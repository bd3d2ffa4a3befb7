// Test data: Psi4 1.3.2's analytic RHF second derivatives of water
// 6-31G* (Cartesian d) at a fixed geometry, its dipole derivatives and its
// harmonic analysis, frozen for the tests of the frequencies.
//
// Psi4's input:
//   molecule { units bohr / symmetry c1 / noreorient / nocom
//     O 0.0 0.0 0.123 / H 0.0 1.43 -0.98 / H 0.0 -1.43 -0.98 }
//   set basis 6-31G*; set scf_type pk; set puream false
//   set d_convergence 1e-10; set e_convergence 1e-12
//   e, wfn = frequencies('scf', return_wfn=True, dertype=2)
//   wfn.hessian(), wfn.get_array('SCF DIPOLE GRADIENT'),
//   wfn.frequency_analysis: omega, mu, IR_intensity
#pragma once

namespace mrv::h2ofreq {

inline constexpr int Z[3] = {8, 1, 1};
// Coordinates (bohr), x y z an atom.
inline constexpr double C[9] = {0.0, 0.0, 0.123, 0.0, 1.43, -0.98, 0.0, -1.43, -0.98};
// The force constants (hartree/bohr**2), lower triangle by rows.
inline constexpr double FC[45] = {
    0.0112553206911284,   0,                    0.737916633732684,   0,
    0,                    0.519660834651932,    -0.00562766034638013, 0,
    0,                    0.00507442377229345,  0,                   -0.368958316867165,
    0.209028845021928,    0,                    0.402397059812715,   0,
    0.280247352539882,    -0.259830417326821,   0,                   -0.244638098780932,
    0.240257211303661,    -0.00562766034637723, 0,                   0,
    0.000553236574096155, 0,                    0,                   0.00507442377229086,
    0,                    -0.368958316867166,   -0.209028845021931,  0,
    -0.0334387429454835,  -0.0356092537589683,  0,                   0.40239705981271,
    0,                    -0.280247352539883,   -0.259830417326815,  0,
    0.0356092537589693,   0.0195732060232274,   0,                   0.244638098780932,
    0.240257211303654};
// d mu_k / d X_i (atomic units) at k + 3 i.
inline constexpr double DD[27] = {-0.791904410286739, 0, 0, 0, -0.524289500644445, 0, 0, 0, -0.456983415305883,
                                  0.395952210610576,  0, 0, 0, 0.262144751786511,  0.0613626942226049,
                                  0, 0.103209627767549, 0.228491902082514, 0.395952210610574, 0, 0, 0,
                                  0.262144751786516, -0.0613626942225971, 0, -0.103209627767547,
                                  0.228491902082513};
// Frequencies (cm**-1), reduced masses (amu), intensities (km/mol).
inline constexpr double Freq[3] = {1854.130401142937, 3957.359187145512, 4067.453239777903};
inline constexpr double RedMas[3] = {1.081989469876, 1.045807407341, 1.082067174380};
inline constexpr double IRInt[3] = {104.255322110028, 16.761353992722, 52.240254151106};

}  // namespace mrv::h2ofreq
