/* Preload library for the tests: reports on standard error the total charge
   and spin multiplicity that Open Babel's readers set on a molecule, then
   passes the calls on. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>

void set_charge(void* mol, int charge) __asm__("_ZN9OpenBabel5OBMol14SetTotalChargeEi");
void set_spin(void* mol, unsigned spin) __asm__("_ZN9OpenBabel5OBMol24SetTotalSpinMultiplicityEj");

void set_charge(void* mol, int charge) {
  void (*next)(void*, int) = (void (*)(void*, int))dlsym(RTLD_NEXT, "_ZN9OpenBabel5OBMol14SetTotalChargeEi");
  fprintf(stderr, "obcharge: charge %d\n", charge);
  if (next) next(mol, charge);
}

void set_spin(void* mol, unsigned spin) {
  void (*next)(void*, unsigned) =
      (void (*)(void*, unsigned))dlsym(RTLD_NEXT, "_ZN9OpenBabel5OBMol24SetTotalSpinMultiplicityEj");
  fprintf(stderr, "obcharge: multiplicity %u\n", spin);
  if (next) next(mol, spin);
}
