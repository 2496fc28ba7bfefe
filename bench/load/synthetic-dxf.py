#!/usr/bin/env python3
"""Writes a synthetic ASCII DXF drawing (release 2000) of N model-space entities: lines, circles,
arcs, light polylines and texts in turn, spread over a few layers on a grid.

    synthetic-dxf.py ENTITIES OUT.dxf
"""
import sys

LAYERS = [("Walls", 1), ("Doors", 2), ("Text", 3), ("Dims", 4), ("Hidden", 5)]


def main():
    count, path = int(sys.argv[1]), sys.argv[2]
    out = []
    put = out.append

    def item(code, value):
        put(f"{code:>3}\n{value}\n")

    item(0, "SECTION"); item(2, "HEADER")
    item(9, "$ACADVER"); item(1, "AC1015")
    item(9, "$HANDSEED"); item(5, f"{0x100 + count + 16:X}")
    item(0, "ENDSEC")
    item(0, "SECTION"); item(2, "TABLES")
    item(0, "TABLE"); item(2, "LAYER"); item(5, "2"); item(100, "AcDbSymbolTable")
    item(70, str(len(LAYERS) + 1))
    handle = 0x10
    for name, color in [("0", 7)] + LAYERS:
        item(0, "LAYER"); item(5, f"{handle:X}"); handle += 1
        item(100, "AcDbSymbolTableRecord"); item(100, "AcDbLayerTableRecord")
        item(2, name); item(70, "0"); item(62, str(color)); item(6, "Continuous")
    item(0, "ENDTAB")
    item(0, "ENDSEC")
    item(0, "SECTION"); item(2, "ENTITIES")
    handle = 0x100
    for i in range(count):
        x, y = (i % 997) * 1.25, (i // 997) * 2.5
        kind = i % 5
        layer = LAYERS[i % len(LAYERS)][0]
        h = f"{handle:X}"; handle += 1
        if kind == 0:
            item(0, "LINE"); item(5, h); item(100, "AcDbEntity"); item(8, layer)
            item(100, "AcDbLine")
            item(10, f"{x:.4f}"); item(20, f"{y:.4f}"); item(30, "0.0")
            item(11, f"{x + 1:.4f}"); item(21, f"{y + 0.5:.4f}"); item(31, "0.0")
        elif kind == 1:
            item(0, "CIRCLE"); item(5, h); item(100, "AcDbEntity"); item(8, layer)
            item(100, "AcDbCircle")
            item(10, f"{x:.4f}"); item(20, f"{y:.4f}"); item(30, "0.0"); item(40, "0.375")
        elif kind == 2:
            item(0, "ARC"); item(5, h); item(100, "AcDbEntity"); item(8, layer)
            item(100, "AcDbCircle")
            item(10, f"{x:.4f}"); item(20, f"{y:.4f}"); item(30, "0.0"); item(40, "0.5")
            item(100, "AcDbArc"); item(50, f"{(i * 7) % 360}.0"); item(51, f"{(i * 7 + 90) % 360}.0")
        elif kind == 3:
            item(0, "TEXT"); item(5, h); item(100, "AcDbEntity"); item(8, layer)
            item(100, "AcDbText")
            item(10, f"{x:.4f}"); item(20, f"{y:.4f}"); item(30, "0.0"); item(40, "0.25")
            item(1, f"T{i}"); item(100, "AcDbText")
        else:
            item(0, "LWPOLYLINE"); item(5, h); item(100, "AcDbEntity"); item(8, layer)
            item(100, "AcDbPolyline"); item(90, "4"); item(70, "1")
            for dx, dy in ((0, 0), (1, 0), (1, 1), (0, 1)):
                item(10, f"{x + dx:.4f}"); item(20, f"{y + dy:.4f}")
    item(0, "ENDSEC"); item(0, "EOF")
    with open(path, "w") as f:
        f.write("".join(out))


if __name__ == "__main__":
    main()
