#!/usr/bin/python3
"""Compares the formulas of an .xlsx file (read by openpyxl) with the Google Sheets sheet objects
sent for the same workbook. Prints {"formulas": N, "differences": [...]}: every formula cell of the
file must arrive as the same formula in the same place, and no other cell may carry one.

Usage: sheet_formulas.py WORKBOOK.xlsx SHEETS.json
"""
import json
import sys

import openpyxl

workbook = openpyxl.load_workbook(sys.argv[1], data_only=False)
with open(sys.argv[2], encoding="utf-8") as f:
    sheets = json.load(f)


def text(value):
    # openpyxl keeps array formulas as objects with the formula in .text
    return getattr(value, "text", value)


in_file = {}
for sheet in workbook.worksheets:
    for row in sheet.iter_rows():
        for cell in row:
            if cell.data_type == "f":
                formula = text(cell.value)
                in_file[(sheet.title, cell.row - 1, cell.column - 1)] = formula if formula.startswith("=") else "=" + formula

sent = {}
for sheet in sheets:
    title = sheet["properties"]["title"]
    for data in sheet.get("data", []):
        for r, row in enumerate(data.get("rowData", [])):
            for c, value in enumerate(row.get("values", [])):
                formula = value.get("userEnteredValue", {}).get("formulaValue")
                if formula is not None:
                    sent[(title, data.get("startRow", 0) + r, data.get("startColumn", 0) + c)] = formula

differences = [
    {"sheet": k[0], "row": k[1], "column": k[2], "file": in_file.get(k), "sent": sent.get(k)}
    for k in sorted(set(in_file) | set(sent))
    if in_file.get(k) != sent.get(k)
]
print(json.dumps({"formulas": len(in_file), "differences": differences[:20]}))
