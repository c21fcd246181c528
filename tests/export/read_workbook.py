"""Prints what a workbook holds, as the export tests check it: the sheet titles and, for every
cell of the first sheet's used area, its value, type and look, as JSON."""
import json
import sys

import openpyxl

book = openpyxl.load_workbook(sys.argv[1])
sheet = book.worksheets[0]
cells = []
for row in sheet.iter_rows(min_row=1, max_row=sheet.max_row, max_col=sheet.max_column):
    cells.append([{
        "value": cell.value,
        "type": type(cell.value).__name__,
        "bold": bool(cell.font.b),
        "align": cell.alignment.horizontal or "",
        "borders": [side.style or "" for side in
                    (cell.border.left, cell.border.right, cell.border.top, cell.border.bottom)],
        "format": cell.number_format,
    } for cell in row])
widths = {letter: dimension.width for letter, dimension in sheet.column_dimensions.items()
          if dimension.customWidth}
json.dump({"sheets": book.sheetnames, "cells": cells, "widths": widths}, sys.stdout,
          ensure_ascii=False)
