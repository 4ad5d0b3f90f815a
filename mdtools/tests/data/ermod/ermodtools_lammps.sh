#!/bin/bash

echo "***************************************"
echo "***      ERmod tools START          ***"
echo "***************************************"
export DIR_ERMOD=/usr/local/ermod
ERR=0
${DIR_ERMOD}/share/ermod/tools/LAMMPS/gen_structure -v --data /runs/sln.in/etoh\ aq.data -s ETOH || ERR=1
if [ $ERR -eq 1 ]; then
  echo "Failed to exec gen_structure"
  echo "[ERMOD INTERFACE ERROR FLAG]"
  exit 1
fi
cd soln
${DIR_ERMOD}/share/ermod/tools/LAMMPS/gen_input -v --traj /runs/sln.in/etoh\ aq.xtc --log /runs/sln.in/etoh\ aq.log --input /runs/sln.in/etoh\ aq.in || ERR=1
if [ $ERR -eq 1 ]; then
  echo "Failed to exec gen_input for solution system"
  echo "[ERMOD INTERFACE ERROR FLAG]"
  exit 1
fi
cd ../refs
${DIR_ERMOD}/share/ermod/tools/LAMMPS/gen_input -v --traj /runs/h2o.xtc --log /runs/h2o.log --flexible /runs/etoh.xtc --input /runs/h2o.in || ERR=1
if [ $ERR -eq 1 ]; then
  echo "Failed to exec gen_input for solvent system"
  echo "[ERMOD INTERFACE ERROR FLAG]"
  exit 1
fi
echo "***************************************"
echo "***      ERmod tools END            ***"
echo "***************************************"
exit 0
