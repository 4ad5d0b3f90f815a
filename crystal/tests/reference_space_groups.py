#!/usr/bin/python3
"""Writes the space-group settings of two independent libraries, gemmi and spglib, for the
expander comparison test.

One block per setting in gemmi's table:
  E <number>|<qualifier>|<origin or axes>|<Hall symbol>|<full symbol>|<short symbol>
  G <operation>;<operation>;...   the operations as gemmi generates them from the Hall symbol
  S <operation>;<operation>;...   the operations of spglib's database for the same setting,
                                  found by number and setting code ("S none" when spglib has
                                  no such setting)
An operation is nine rotation integers and three translations in 24ths, reduced into 0 .. 23,
centring translations included.
"""
import gemmi
import spglib


def text(rotation, translation):
    flat = [int(v) for row in rotation for v in row]
    return " ".join(str(v) for v in flat + [int(t) % 24 for t in translation])


spglib_by_setting = {}
for hall_number in range(1, 531):
    kind = spglib.get_spacegroup_type(hall_number)
    spglib_by_setting.setdefault((kind["number"], kind["choice"]), hall_number)

for sg in gemmi.spacegroup_table():
    ext = sg.ext if sg.ext not in ("\x00", "") else "-"
    qualifier = sg.qualifier or "-"
    print("E %d|%s|%s|%s|%s|%s" % (sg.number, qualifier, ext, sg.hall, sg.hm, sg.short_name()))
    ops = sg.operations()
    den = gemmi.Op.DEN
    print("G " + ";".join(text([[v // den for v in row] for row in op.rot],
                                [t * 24 // den for t in op.tran]) for op in ops))
    # spglib's setting code is the origin choice or axes followed by the basis code.
    code = (sg.ext if ext != "-" else "") + sg.qualifier
    hall_number = spglib_by_setting.get((sg.number, code))
    if hall_number is None:
        print("S none")
        continue
    data = spglib.get_symmetry_from_database(hall_number)
    print("S " + ";".join(text(r, [round(t * 24) for t in tr])
                          for r, tr in zip(data["rotations"], data["translations"])))
