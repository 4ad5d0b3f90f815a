#!/bin/bash
set -v
rm -rf etoh_temp
mkdir  etoh_temp
cd     etoh_temp
cp ../etoh.mol2 gmx_tmp.mol2
chmod 644 gmx_tmp.mol2
acpype.py -i gmx_tmp.mol2 -c gas -n 0
sed -e "s/  UNK/etoh /g" -e "s/gmx_tmp_GMX/etoh/g" gmx_tmp.acpype/gmx_tmp_GMX.gro > gmx_tmp.gro
gmx editconf -f gmx_tmp.gro -o gmx_tmp_box.gro -d 0.1
set +v

echo "Modify itp as solvent include file ..."

in_atomtypes=0
in_atoms=0
while IFS= read line
do
    if [ "$line" = "[ atomtypes ]" ]; then
        echo "#ifndef ATOMTYPES_ETOH"
        echo "#define ATOMTYPES_ETOH"
        in_atomtypes=1
    elif [ "$line" = "[ moleculetype ]" ]; then
        echo "#else"
        in_atomtypes=0
    elif [ $in_atomtypes -eq 1 ]; then
        name=`echo $line | awk '{ print $1; }'`
        name1=`echo $name | cut -c 1`
        if [ "$name1" != ";" -a "$name" != "" ]; then
            line=${line/$name/${name}_etoh}
        fi
    fi
    if [ "$line" = "[ atoms ]" ]; then
        in_atoms=1
    elif [ "$line" = "[ bonds ]" ]; then
        in_atoms=0
    elif [ $in_atoms -eq 1 ]; then
        name=`echo $line | awk '{ print $1; }'`
        name1=`echo $name | cut -c 1`
        type=`echo $line | awk '{ print $2; }'`
        if [ "$name1" != ";" -a "$type" != "" ]; then
            line=${line/$type/${type}_etoh}
        fi
    fi
    echo "$line"
done < gmx_tmp.acpype/gmx_tmp_GMX.itp > etoh.itp
echo "#endif" >> etoh.itp

sed -i -e "s/UNK/etoh/g" etoh.itp
sed -i -e "s/gmx_tmp/etoh/g" etoh.itp
cp -f gmx_tmp.acpype/gmx_tmp_GMX_OPLS.itp etoh_OPLS.itp
sed -i -e "s/UNK/etoh/g" etoh_OPLS.itp
sed -i -e "s/gmx_tmp_GMX/etoh/g" etoh_OPLS.itp
sed -i -e "s/gmx_tmp/etoh/g" etoh_OPLS.itp
sed -i -e "s/\(.\);\(.*;\)/\1 \2/" etoh_OPLS.itp
if [ -s gmx_tmp_box.gro -a -s gmx_tmp.acpype/gmx_tmp_GMX.itp -a -s etoh_OPLS.itp ]; then
    mkdir -p /opt/quorvalen/gmx_solvent/
    cp -f gmx_tmp_box.gro /opt/quorvalen/gmx_solvent/etoh.gro
    cp -f etoh.itp /opt/quorvalen/gmx_solvent/
    cp -f etoh_OPLS.itp /opt/quorvalen/gmx_solvent/
else
    echo "ERROR: the solvent files were not made; /opt/quorvalen/gmx_solvent/ is unchanged."
fi
sleep 5
