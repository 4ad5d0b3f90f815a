

                     SUMMARY OF  PM7 CALCULATION

                                                       MOPAC v22.0.6 Linux
                                                       Thu Dec 17 22:51:46 2026

           Empirical Formula: N O2  =     3 atoms

 PM7 UHF DOUBLET 1SCF
 NO2 radical, unrestricted



     1SCF WAS SPECIFIED, SO BFGS WAS NOT USED                 
     SCF FIELD WAS ACHIEVED                                   

          HEAT OF FORMATION       =         -4.60157 KCAL/MOL =     -19.25296 KJ/MOL
          DIPOLE                  =          0.24551 DEBYE   POINT GROUP:  C2v 
          (SZ)                    =          0.500000
          (S**2)                  =          0.763384
          NO. OF ALPHA ELECTRONS  =          9
          NO. OF BETA  ELECTRONS  =          8
          IONIZATION POTENTIAL    =         10.871857 EV
          ALPHA SOMO LUMO (EV)    =        -10.872 -0.653
          BETA  SOMO LUMO (EV)    =        -11.860 -1.498
          MOLECULAR WEIGHT        =         46.0055
          COSMO AREA              =         63.87 SQUARE ANGSTROMS
          COSMO VOLUME            =         44.57 CUBIC ANGSTROMS

          MOLECULAR DIMENSIONS (Angstroms)

            Atom       Atom       Distance
            O     3    O     2     2.20000
            O     2    N     1     0.46000
            N     1    O     2     0.00000
          SCF CALCULATIONS        =          1
          WALL-CLOCK TIME         =      0.008 SECONDS
          COMPUTATION TIME        =      0.005 SECONDS


          FINAL GEOMETRY OBTAINED
 PM7 UHF DOUBLET 1SCF
 NO2 radical, unrestricted

  N     0.00000000 +1   0.00000000 +1   0.00000000 +1
  O     0.00000000 +1   1.10000000 +1   0.46000000 +1
  O     0.00000000 +1  -1.10000000 +1   0.46000000 +1

