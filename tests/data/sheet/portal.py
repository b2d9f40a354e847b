#!/usr/bin/env python3
"""Writes the text forms of portal.csv as bank portals hand them out under an .xls name:
an HTML page with the statement's table (ISO-8859-1, as such pages often are) and a
tab-separated text. Run from this folder."""
import csv
import html

with open("portal.csv", encoding="utf-8", newline="") as f:
    rows = list(csv.reader(f, delimiter=";"))

head, body = rows[0], rows[1:]
out = ['<!DOCTYPE html PUBLIC "-//W3C//DTD HTML 4.01//EN">',
       "<html><head><meta http-equiv=Content-Type content=\"text/html; charset=iso-8859-1\">",
       "<title>Movimientos de la cuenta</title>",
       "<style>td { font-family: Arial }</style></head><body>",
       "<p>Consulta de movimientos</p>",
       '<table border="1" cellpadding=2>',
       "<thead><tr>" + "".join(f"<th>{html.escape(h)}</th>" for h in head) + "</tr></thead>",
       "<tbody>"]
for r in body:
    cells = []
    for i, v in enumerate(r):
        align = ' align="right"' if i >= 2 else ""
        cells.append(f"<td{align}>{html.escape(v) if v else '&nbsp;'}</td>")
    out.append("<tr>\n  " + "\n  ".join(cells) + "\n</tr>")
out += ["</tbody></table>", "<p>Saldo a la fecha</p></body></html>", ""]
with open("portal-html.xls", "w", encoding="iso-8859-1", newline="\r\n") as f:
    f.write("\n".join(out))

with open("portal-tab.xls", "w", encoding="utf-8", newline="\r\n") as f:
    for r in rows:
        f.write("\t".join(r) + "\n")
