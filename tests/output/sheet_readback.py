# Lists what the export tests read back, as JSON on standard output:
#   gnumeric FILE    the cells of each sheet of a Gnumeric workbook, 25 columns a
#                    row; a cell Gnumeric took for anything but a string (a
#                    number, a date, a formula) starts with chr(1)
#   layout FILE      the sheet settings of an .xlsx workbook
#   csv FILE...      each CSV file (UTF-8 with BOM, ';') as read by the csv module
import csv, gzip, json, re, sys, zipfile
import xml.etree.ElementTree as ET


def gnumeric(path):
    gnm = '{http://www.gnumeric.org/v10.dtd}'
    sheets = []
    for sheet in ET.parse(gzip.open(path)).getroot().iter(gnm + 'Sheet'):
        cells = {}
        for c in sheet.iter(gnm + 'Cell'):
            text = c.text or ''
            cells[(int(c.get('Row')), int(c.get('Col')))] = text if c.get('ValueType') == '60' else chr(1) + text
        rows = max([r for r, _ in cells] + [-1]) + 1
        sheets.append([[cells.get((r, k), '') for k in range(25)] for r in range(rows)])
    return sheets


def layout(path):
    z = zipfile.ZipFile(path)
    sheet = z.read('xl/worksheets/sheet1.xml').decode()
    styles = z.read('xl/styles.xml').decode()
    codes = dict(re.findall(r'<numFmt numFmtId="([0-9]+)" formatCode="([^"]*)"', styles))
    codes['49'] = '@'
    xfs = re.search(r'<cellXfs[^>]*>(.*?)</cellXfs>', styles).group(1)
    formats = [codes.get(n, n) for n in re.findall(r'<xf numFmtId="([0-9]+)"', xfs)]
    return {
        'name': re.search(r'<sheet name="([^"]*)"', z.read('xl/workbook.xml').decode()).group(1),
        'pane': bool(re.search(r'<pane ySplit="1" topLeftCell="A2" activePane="bottomLeft" state="frozen"', sheet)),
        'filter': re.search(r'<autoFilter ref="([^"]*)"', sheet).group(1),
        'types': sorted(set(re.findall(r'<c r="[A-Z]+[0-9]+"(?: s="[0-9]+")? t="([a-zA-Z]+)"', sheet))),
        'widths': [float(w) for w in re.findall(r'<col min="[0-9]+" max="[0-9]+" width="([0-9.]+)"', sheet)],
        'bold': '<b/>' in styles,
        'cellFormats': sorted(set(formats[int(s)] for s in re.findall(r'<c r="[A-Z]+[0-9]+" s="([0-9]+)"', sheet))),
        'unstyledCells': len(re.findall(r'<c r="[A-Z]+[0-9]+" t=', sheet)),
    }


def csv_files(paths):
    return [list(csv.reader(open(f, encoding='utf-8-sig', newline=''), delimiter=';')) for f in paths]


if __name__ == '__main__':
    what, args = sys.argv[1], sys.argv[2:]
    result = gnumeric(args[0]) if what == 'gnumeric' else layout(args[0]) if what == 'layout' else csv_files(args)
    print(json.dumps(result))
