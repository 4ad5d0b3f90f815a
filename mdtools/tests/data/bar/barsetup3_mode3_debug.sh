#!/bin/bash
#$ -S /bin/bash
#$ -cwd
#$ -V

dirs=()
dirs+=(x_gmx_tmp1)
dirs+=(x_gmx_tmp)
LASTGRO=gmx_tmp_grompp.gro
cnt=1
export PYTHONPATH=${PYTHONPATH}:${PWD}
for dir in "${dirs[@]}"; do
  echo "#[BAR] lambda: 4 / 17"
  echo "#[BAR] run: " $cnt " / 2"
  newdir="$(basename "${dir}")_3"
  mkdir "$newdir"
  cp -r "${dir}/gmx_tmp.itp" "${newdir}/"
  cp -r "${dir}/gmx_tmp.top" "${newdir}/"
  cp -r "${dir}/gmx_tmp.mdp" "${newdir}/"
  cp -r "${dir}/gmx_tmp_grompp.gro" "${newdir}/"
  cd "$newdir"
  if [ $cnt -ne 1 ]; then
    echo "copying"
    cp "$LASTGRO" gmx_tmp_grompp.gro
  fi 
  cat << EOF > fe.mdp
free-energy = yes;
couple-moltype = GMX_TMP;
init_lambda_state = 3;
calc_lambda_neighbors = 1
sc-power = 1;
sc-sigma = 0.3;
sc-alpha = 1.0;
couple-intramol = no
couple-lambda1 = vdw-q
couple-lambda0 = none
nstdhdl = 10;
vdw_lambdas = 0 0.05 0.1 0.2 0.3 0.4 0.5 0.6 0.7 0.8 0.9 0.95 1 1 1 1 1 ;
coul_lambdas = 0 0 0 0 0 0 0 0 0 0 0 0 0 0.25 0.5 0.75 1 ;
EOF
  python3 -u ../editmdp.py --temp gmx_tmp.mdp -w fe.mdp -o new.mdp || exit 1
  grep -v "^ *nsteps *[=:]" new.mdp > new.mdp.2
  echo "nsteps = 100;" >> new.mdp.2
  mv new.mdp new.mdp.bak
  cp new.mdp.2 new.mdp
  echo "#[BAR] grompp"
  gmx grompp -maxwarn 1 -f new.mdp -c gmx_tmp_grompp.gro -p gmx_tmp.top -o gmx_tmp_mdrun.tpr 2>&1 || exit 1
  echo "#[BAR] mdrun"
  gmx mdrun -deffnm gmx_tmp_mdrun -v -nt 4 2>&1 || exit 1
  echo "#[BAR] postprocessing..."
  LASTGRO="../${newdir}/gmx_tmp_mdrun.gro"
  if [ $cnt -eq 2 ]; then
    cp gmx_tmp_mdrun.xvg ../dhdl_3.xvg
  fi 
  cd ../
  cnt=`expr $cnt + 1`
  echo "#[BAR] done."
done
