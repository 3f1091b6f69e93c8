# Reads .xlsx files with openpyxl, a reader we did not write, and prints what it found as
# JSON: sheets, formulas with their cached results, and the layout and print settings.
import json
import sys
import warnings

import openpyxl


def color(c):
    return None if c is None or c.rgb is None else str(c.rgb)


def report(path):
    warnings.simplefilter("error")  # a part the reader cannot make sense of fails the test
    formulas = openpyxl.load_workbook(path)
    values = openpyxl.load_workbook(path, data_only=True)
    sheets = []
    for ws in formulas.worksheets:
        cached = values[ws.title]
        cells = {}
        for row in ws.iter_rows(min_row=5):
            for cell in row:
                if isinstance(cell.value, str) and cell.value.startswith("="):
                    cells[cell.coordinate] = [cell.value[1:], cached[cell.coordinate].value, cell.number_format]
        title = ws["A1"]
        header = ws["A4"]
        body = ws["A5"]
        sheets.append({
            "name": ws.title,
            "formulas": cells,
            "title": [title.value, title.font.name, title.font.sz, title.font.b, color(title.font.color), title.fill.fill_type, color(title.fill.fgColor)],
            "subtitle": [ws["A2"].value, ws["A2"].font.sz, color(ws["A2"].font.color)],
            "note": ws["A3"].value,
            "header": [header.value, header.font.b, color(header.font.color), header.fill.fill_type, color(header.fill.fgColor)],
            "body": [body.value is not None, body.font.name, body.font.sz, color(body.font.color), body.alignment.vertical],
            "band": color(ws["A6"].fill.fgColor) if ws["A6"].value is not None else None,
            "merged": sorted(str(r) for r in ws.merged_cells.ranges),
            "frozen": ws.freeze_panes,
            "widths": [ws.column_dimensions[openpyxl.utils.get_column_letter(i)].width for i in range(1, 4)],
            "heights": [ws.row_dimensions[1].height, ws.row_dimensions[4].height, ws.sheet_format.defaultRowHeight],
            "page": [ws.page_setup.paperSize, ws.page_setup.orientation, ws.sheet_properties.pageSetUpPr.fitToPage,
                     ws.page_setup.fitToWidth, ws.page_setup.fitToHeight, ws.print_title_rows],
            "footer": ws.oddFooter.center.text,
            "filter": ws.auto_filter.ref,
        })
    props = formulas.properties
    return {
        "sheets": sheets,
        "creator": props.creator,
        "lastModifiedBy": props.lastModifiedBy,
        "fullCalcOnLoad": formulas.calculation.fullCalcOnLoad,
    }


print(json.dumps({path: report(path) for path in sys.argv[1:]}, default=str))
