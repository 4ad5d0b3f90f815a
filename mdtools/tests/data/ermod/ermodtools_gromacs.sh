#!/bin/bash

echo "***************************************"
echo "***      ERmod tools START          ***"
echo "***************************************"
export DIR_ERMOD=/usr/local/ermod
ERR=0
${DIR_ERMOD}/share/ermod/tools/gromacs/gen_structure -v --top /runs/etoh\ aq_gmx_tmp/gmx_tmp.top -s gmx_tmp || ERR=1
if [ $ERR -eq 1 ]; then
  echo "Failed to exec gen_structure"
  echo "[ERMOD INTERFACE ERROR FLAG]"
  exit 1
fi
cd soln
${DIR_ERMOD}/share/ermod/tools/gromacs/gen_input -v --traj /runs/etoh\ aq_gmx_tmp/gmx_tmp_mdrun.xtc --log /runs/etoh\ aq_gmx_tmp/gmx_tmp_mdrun.log || ERR=1
if [ $ERR -eq 1 ]; then
  echo "Failed to exec gen_input for solution system"
  echo "[ERMOD INTERFACE ERROR FLAG]"
  exit 1
fi
cd ../refs
${DIR_ERMOD}/share/ermod/tools/gromacs/gen_input -v --traj /runs/h2o_gmx_tmp/gmx_tmp_mdrun.xtc --log /runs/h2o_gmx_tmp/gmx_tmp_mdrun.log --rigid /runs/etoh\$1/etoh.gro || ERR=1
if [ $ERR -eq 1 ]; then
  echo "Failed to exec gen_input for solvent system"
  echo "[ERMOD INTERFACE ERROR FLAG]"
  exit 1
fi
echo "***************************************"
echo "***      ERmod tools END            ***"
echo "***************************************"
exit 0
