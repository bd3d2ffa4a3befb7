# The set-up shared by the Psi4 scripts that made the tests' reference
# numbers (tests/jobs/*/*_psi4.py, links/*/testdata/*.py): Psi4's memory and
# output file, and a molecule kept in the frame its input gives (no
# symmetry, no reorientation, no shift to the centre of mass), so that
# coordinates, orbitals and integrals compare with ours atom by atom.  Each
# script keeps its own basis, method and convergence options.
#
# Run a script in a scratch directory (it writes its files there), with
# this folder on Python's path:
#   PYTHONPATH=<source>/testing psi4 <source>/tests/jobs/mp2/mp2wat_psi4.py
# (or python3 in place of psi4 where Python imports psi4 itself).
import psi4


def start(output, memory):
    """Psi4 with memory Memory ('2 GB') writing its output to file Output."""
    psi4.set_memory(memory)
    psi4.core.set_output_file(output, False)


def frame(atoms, units='bohr', charge=None, mult=None):
    """The geometry text of the atoms Atoms (one 'symbol x y z' a line) in
    units Units, with a charge and multiplicity line when Charge is given."""
    head = '' if charge is None else '%d %d\n' % (charge, mult)
    return head + 'units %s\nsymmetry c1\nno_reorient\nno_com\n' % units + atoms
