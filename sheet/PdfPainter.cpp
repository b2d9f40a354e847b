#include "sheet/PdfPainter.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/Progreso.h"
#include "core/SafeFile.h"
#include "sheet/NumberFormat.h"

namespace {

// Device resolution of the PDF; every length is converted to these units by hand, because
// font point sizes would otherwise be scaled by the writer's resolution a second time.
constexpr int kResolution = 1200;
// The spreadsheet's "normal" margins, in points: 0.7 in left and right, 0.75 in top and bottom.
constexpr double kMarginX = 50.4;
constexpr double kMarginY = 54.0;
// Default row height for the 11-point default font, and the gap between text and cell edge.
constexpr double kRowHeight = 15.0;
constexpr double kTextPad = 1.5;

// A column of `chars` characters, as the spreadsheet lays it out at 96 dpi (7-pixel digits
// plus 5 pixels of padding), in points.
double columnPoints(double chars) {
    if (chars <= 0)
        return 0;
    const double px = chars < 1 ? std::floor(chars * 12 + 0.5) : std::floor(chars * 7 + 0.5) + 5;
    return px * 0.75;
}

bool hasVisibleFormat(const TCellStyle& s) {
    return s.hasFill || s.bottomBorder;
}

struct Span {
    int first = 0;
    int last = 0;  // included
};

struct Layout {
    int firstRow = 1, lastRow = 0, firstCol = 1, lastCol = 0;
    std::vector<double> colWidth;   // points, index col - firstCol
    std::vector<double> rowHeight;  // points, index row - firstRow
    std::vector<double> colX;       // left edge from the area's left, points
};

// Last row and column with a value or a visible format (fill, border) inside the columns.
void printedExtent(const TWorkbook& book, const TWorksheet& ws, int firstCol, int lastCol,
                   int& lastRow, int& lastUsedCol) {
    lastRow = 0;
    lastUsedCol = 0;
    for (const TSheetRow& r : ws.rows()) {
        for (const TCell& c : r.cells) {
            if (c.col < firstCol || c.col > lastCol)
                continue;
            if (c.value.isEmpty() && !hasVisibleFormat(book.style(c.style)))
                continue;
            lastRow = std::max(lastRow, r.row);
            lastUsedCol = std::max(lastUsedCol, c.col);
        }
    }
}

bool buildLayout(const TWorkbook& book, const TWorksheet& ws, Layout& l, QString* error) {
    const TCellArea& area = ws.pageSetup().printArea;
    int usedRow = 0, usedCol = 0;
    if (area.isSet()) {
        l.firstCol = area.firstCol;
        l.lastCol = area.lastCol;
        printedExtent(book, ws, l.firstCol, l.lastCol, usedRow, usedCol);
        if (area.lastCol == kMaxSheetCols)
            l.lastCol = std::max(l.firstCol, usedCol);
        l.firstRow = area.firstRow;
        // Nothing is printed below the last row that shows anything: no blank pages.
        l.lastRow = area.lastRow == 0 ? usedRow : std::min(area.lastRow, usedRow);
    } else {
        printedExtent(book, ws, 1, kMaxSheetCols, usedRow, usedCol);
        l.firstRow = 1;
        l.firstCol = 1;
        l.lastRow = usedRow;
        l.lastCol = usedCol;
    }
    if (l.lastRow < l.firstRow || l.lastCol < l.firstCol) {
        if (error)
            *error = QStringLiteral("la hoja no tiene nada que imprimir");
        return false;
    }
    double x = 0;
    for (int c = l.firstCol; c <= l.lastCol; ++c) {
        l.colX.push_back(x);
        l.colWidth.push_back(columnPoints(ws.columnWidth(c)));
        x += l.colWidth.back();
    }
    // Rows grow with the largest font that shows a value in them.
    l.rowHeight.assign(static_cast<std::size_t>(l.lastRow - l.firstRow + 1), kRowHeight);
    for (const TSheetRow& r : ws.rows()) {
        if (r.row < l.firstRow || r.row > l.lastRow)
            continue;
        double h = kRowHeight;
        for (const TCell& c : r.cells)
            if (c.col >= l.firstCol && c.col <= l.lastCol && !c.value.isEmpty())
                h = std::max(
                    h, std::ceil(book.style(c.style).fontSize * kRowHeight / 11.0 / 0.75) * 0.75);
        l.rowHeight[static_cast<std::size_t>(r.row - l.firstRow)] = h;
    }
    return true;
}

// Greedy split of sizes into groups that fit `limit` (at least one item per group).
std::vector<Span> paginate(const std::vector<double>& sizes, int first, double limit) {
    std::vector<Span> out;
    double used = 0;
    Span current{first, first - 1};
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const int index = first + static_cast<int>(i);
        if (current.last >= current.first && used + sizes[i] > limit + 1e-6) {
            out.push_back(current);
            current = Span{index, index - 1};
            used = 0;
        }
        used += sizes[i];
        current.last = index;
    }
    if (current.last >= current.first)
        out.push_back(current);
    return out;
}

QFont cellFont(const TCellStyle& s, double unit) {
    QFont font(s.fontName);
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(s.fontSize * unit))));
    font.setBold(s.bold);
    font.setItalic(s.italic);
    font.setUnderline(s.underline);
    return font;
}

// A style's font at one scale with its metrics, and the advances of the Latin characters it
// has drawn, so most cells learn that their text fits without shaping it.
struct FontEntry {
    QFont font;
    QFontMetricsF metrics;
    std::array<double, 0x250> advance{};  // 0: not measured yet

    FontEntry(const QFont& f, QPaintDevice* device) : font(f), metrics(f, device) {}

    // Upper bound of the text's width, or a negative value when it cannot be given cheaply.
    double widthBound(const QString& text) {
        double sum = 0;
        for (const QChar ch : text) {
            const char16_t u = ch.unicode();
            if (u >= advance.size())
                return -1;
            double& a = advance[u];
            if (a == 0)
                a = std::max(metrics.horizontalAdvance(ch), 1e-9);
            sum += a;
        }
        // Kerning and shaping move glyphs by far less than a fifth of their advances.
        return sum * 1.2 + metrics.averageCharWidth();
    }
};

// Fonts of one sheet at one scale, by style index; shared by the sheet's pages.
class FontCache {
  public:
    FontCache(const TWorkbook& book, double unit, QPaintDevice* device)
        : book_(book), unit_(unit), device_(device) {}

    FontEntry& get(std::uint32_t style) {
        auto it = fonts_.find(style);
        if (it == fonts_.end())
            it = fonts_
                     .emplace(style, std::make_unique<FontEntry>(
                                         cellFont(book_.style(style), unit_), device_))
                     .first;
        return *it->second;
    }

  private:
    const TWorkbook& book_;
    double unit_;
    QPaintDevice* device_;
    std::unordered_map<std::uint32_t, std::unique_ptr<FontEntry>> fonts_;
};

class PagePainter {
  public:
    PagePainter(QPainter& p, const TWorkbook& book, const TWorksheet& ws, const Layout& l,
                double unit, FontCache& fonts)
        : p_(p), book_(book), ws_(ws), l_(l), unit_(unit), fonts_(fonts) {}

    void paint(const Span& rows, const Span& cols) {
        rows_ = rows;
        cols_ = cols;
        rowTop_.clear();
        double y = 0;
        for (int r = rows_.first; r <= rows_.last; ++r) {
            rowTop_.push_back(y);
            y += l_.rowHeight[static_cast<std::size_t>(r - l_.firstRow)];
        }
        // Fills first, then borders, then text on top.
        paintFills();
        QPen pen(Qt::black);
        pen.setWidthF(std::max(1.0, 0.75 * unit_));
        p_.setPen(pen);
        forEachCell([&](int, int, const TCell& cell, const QRectF& rect) {
            if (book_.style(cell.style).bottomBorder)
                p_.drawLine(rect.bottomLeft(), rect.bottomRight());
        });
        forEachCell([&](int r, int c, const TCell& cell, const QRectF& rect) {
            if (!cell.value.isEmpty())
                drawText(r, c, cell, rect);
        });
    }

  private:
    // One block of cells of one fill colour: columns first..last, rows top..bottom.
    struct FillRun {
        int first, last;
        std::uint32_t color;
        int top, bottom;
    };

    // Neighbouring cells of one colour are filled as one rectangle (the same paint, a fraction
    // of the drawing commands): runs along each row, stacked while the next row repeats them.
    void paintFills() {
        std::vector<FillRun> open, row;
        auto flush = [&](const FillRun& f) {
            const QRectF first = cellRect(f.top, f.first, f.last);
            const QRectF last = cellRect(f.bottom, f.first, f.last);
            p_.fillRect(QRectF(first.topLeft(), QPointF(first.right(), last.bottom())),
                        QColor::fromRgb(f.color));
        };
        for (int r = rows_.first; r <= rows_.last; ++r) {
            row.clear();
            const TSheetRow* cells = rowAt(r);
            if (cells) {
                for (const TCell& cell : cells->cells) {
                    if (cell.col < cols_.first || cell.col > cols_.last)
                        continue;
                    const TCellStyle& s = book_.style(cell.style);
                    if (!s.hasFill)
                        continue;
                    if (!row.empty() && row.back().last + 1 == cell.col &&
                        row.back().color == s.fillColor)
                        row.back().last = cell.col;
                    else
                        row.push_back(FillRun{cell.col, cell.col, s.fillColor, r, r});
                }
            }
            std::vector<FillRun> next;
            for (FillRun& f : row) {
                auto same = std::find_if(open.begin(), open.end(), [&](const FillRun& o) {
                    return o.first == f.first && o.last == f.last && o.color == f.color;
                });
                if (same != open.end()) {
                    f.top = same->top;
                    open.erase(same);
                }
                next.push_back(f);
            }
            for (const FillRun& f : open)
                flush(f);
            open = std::move(next);
        }
        for (const FillRun& f : open)
            flush(f);
    }

    const TSheetRow* rowAt(int row) const {
        const auto& rows = ws_.rows();
        auto it = std::lower_bound(rows.begin(), rows.end(), row,
                                   [](const TSheetRow& r, int value) { return r.row < value; });
        return it != rows.end() && it->row == row ? &*it : nullptr;
    }

    template <typename F>
    void forEachCell(F&& f) {
        for (int r = rows_.first; r <= rows_.last; ++r) {
            const TSheetRow* row = rowAt(r);
            if (!row)
                continue;
            for (const TCell& cell : row->cells)
                if (cell.col >= cols_.first && cell.col <= cols_.last)
                    f(r, cell.col, cell, cellRect(r, cell.col, cell.col));
        }
    }

    QRectF cellRect(int row, int firstCol, int lastCol) const {
        const double y = rowTop_[static_cast<std::size_t>(row - rows_.first)];
        const double x0 = l_.colX[static_cast<std::size_t>(firstCol - l_.firstCol)] -
                          l_.colX[static_cast<std::size_t>(cols_.first - l_.firstCol)];
        double w = 0;
        for (int c = firstCol; c <= lastCol; ++c)
            w += l_.colWidth[static_cast<std::size_t>(c - l_.firstCol)];
        const double h = l_.rowHeight[static_cast<std::size_t>(row - l_.firstRow)];
        return QRectF((kMarginX + x0) * unit_, (kMarginY + y) * unit_, w * unit_, h * unit_);
    }

    // A number in the General format that is too wide loses digits, then goes to E notation,
    // before it would show ####.
    static bool shortenGeneral(const TCellValue& value, const TCellStyle& s,
                               const QFontMetricsF& fm, double width, QString& text) {
        if (s.numberFormat.compare(QLatin1String("General"), Qt::CaseInsensitive) != 0)
            return false;
        const double x = value.toDouble();
        for (int digits = 9; digits >= 1; --digits) {
            for (char mode : {'g', 'e'}) {
                QString candidate = QString::number(x, mode, mode == 'g' ? digits : digits - 1);
                candidate.replace(QLatin1Char('e'), QLatin1Char('E'));
                candidate.replace(QLatin1Char('.'), QLatin1Char(','));
                if (fm.horizontalAdvance(candidate) <= width) {
                    text = candidate;
                    return true;
                }
            }
        }
        return false;
    }

    bool emptyAt(int row, int col) const { return ws_.value(row, col).isEmpty(); }

    void drawText(int row, int col, const TCell& cell, const QRectF& rect) {
        const TCellStyle& s = book_.style(cell.style);
        const TCellKind kind = cell.value.kind();
        QString text = formatCellDisplay(cell.value, s.numberFormat);
        if (text.isEmpty())
            return;
        THAlign align = s.hAlign;
        if (align == THAlign::General)
            align = kind == TCellKind::Text                                  ? THAlign::Left
                    : kind == TCellKind::Boolean || kind == TCellKind::Error ? THAlign::Center
                                                                             : THAlign::Right;
        FontEntry& font = fonts_.get(cell.style);
        const QFontMetricsF& fm = font.metrics;
        const double pad = kTextPad * unit_;
        // Shaping is the dear part: a text that surely fits is not measured.
        const double bound = font.widthBound(text);
        const bool surelyFits = bound >= 0 && bound + 2 * pad <= rect.width();
        const double needed = surelyFits ? bound + 2 * pad : fm.horizontalAdvance(text) + 2 * pad;
        QRectF box = rect;
        // Text drawn inside its box needs no clip; clipping every cell doubles the page's
        // commands.
        bool clip = false;
        if (needed > rect.width()) {
            if (kind == TCellKind::Text) {
                // Text runs on over empty neighbours inside the page.
                int left = col, right = col;
                auto width = [&] { return cellRect(row, left, right).width(); };
                if (align != THAlign::Right)
                    while (right < cols_.last && emptyAt(row, right + 1) && width() < needed)
                        ++right;
                if (align != THAlign::Left)
                    while (left > cols_.first && emptyAt(row, left - 1) && width() < needed)
                        --left;
                if (align == THAlign::Center) {
                    while (right < cols_.last && emptyAt(row, right + 1) && width() < needed)
                        ++right;
                }
                box = cellRect(row, left, right);
                clip = needed > box.width();
            } else if (kind == TCellKind::Boolean || kind == TCellKind::Error) {
                // Shown cut at the cell's edges.
                clip = true;
            } else {
                clip = true;
                if (!(kind == TCellKind::Number &&
                      shortenGeneral(cell.value, s, fm, rect.width() - 2 * pad, text))) {
                    const double hash = fm.horizontalAdvance(QLatin1Char('#'));
                    const int count =
                        std::max(1, static_cast<int>((rect.width() - 2 * pad) / hash));
                    text = QString(count, QLatin1Char('#'));
                }
            }
        }
        int flags = Qt::AlignBottom | Qt::TextSingleLine;
        flags |= align == THAlign::Left    ? Qt::AlignLeft
                 : align == THAlign::Right ? Qt::AlignRight
                                           : Qt::AlignHCenter;
        if (&font != currentFont_) {
            p_.setFont(font.font);
            currentFont_ = &font;
        }
        if (!penSet_ || penColor_ != s.fontColor) {
            p_.setPen(QColor::fromRgb(s.fontColor));
            penColor_ = s.fontColor;
            penSet_ = true;
        }
        const QRectF textBox = box.adjusted(pad, 0, -pad, -0.75 * unit_);
        if (!clip) {
            p_.drawText(textBox, flags, text);
            return;
        }
        p_.save();
        p_.setClipRect(box);
        p_.drawText(textBox, flags, text);
        p_.restore();
    }

    QPainter& p_;
    const TWorkbook& book_;
    const TWorksheet& ws_;
    const Layout& l_;
    double unit_;
    FontCache& fonts_;
    Span rows_;
    Span cols_;
    std::vector<double> rowTop_;  // top of each page row from the page's first, points
    const FontEntry* currentFont_ = nullptr;
    std::uint32_t penColor_ = 0;
    bool penSet_ = false;
};

}  // namespace

bool paintPdf(const TWorkbook& book, int sheetIndex, const QString& pdfPath, QString* error,
              TProgreso* progreso) {
    return paintPdf(book, std::vector<int>{sheetIndex}, pdfPath, error, progreso);
}

bool paintPdf(const TWorkbook& book, const std::vector<int>& sheetIndexes, const QString& pdfPath,
              QString* error, TProgreso* progreso) {
    // Each sheet with its own layout, paper and scale; its pages follow the previous sheet's.
    struct SheetPages {
        const TWorksheet* ws;
        Layout layout;
        QPageLayout pageLayout;
        double scale = 1.0;
        std::vector<Span> colPages;
        std::vector<Span> rowPages;
    };
    std::vector<SheetPages> plans;
    for (int sheetIndex : sheetIndexes) {
        if (sheetIndex < 0 || sheetIndex >= book.sheetCount()) {
            if (error)
                *error = QStringLiteral("la hoja %1 no existe").arg(sheetIndex + 1);
            return false;
        }
        SheetPages plan;
        plan.ws = &book.sheet(sheetIndex);
        const TWorksheet& ws = *plan.ws;
        Layout& layout = plan.layout;
        if (!buildLayout(book, ws, layout, error))
            return false;

        const TPageSetup& setup = ws.pageSetup();
        const QPageSize pageSize(setup.paperSize == 1 ? QPageSize::Letter : QPageSize::A4);
        QSizeF paper = pageSize.size(QPageSize::Point);
        if (setup.landscape)
            paper.transpose();
        const double printableW = paper.width() - 2 * kMarginX;
        const double printableH = paper.height() - 2 * kMarginY;

        double totalW = 0, totalH = 0;
        for (double w : layout.colWidth)
            totalW += w;
        for (double h : layout.rowHeight)
            totalH += h;
        double scale = 1.0;
        if (setup.fitToPage) {
            if (setup.fitToWidth > 0 && totalW > 0)
                scale = std::min(scale, printableW * setup.fitToWidth / totalW);
            if (setup.fitToHeight > 0 && totalH > 0)
                scale = std::min(scale, printableH * setup.fitToHeight / totalH);
            scale = std::max(scale, 0.1);  // the spreadsheet's smallest zoom
        }
        plan.scale = scale;
        plan.colPages = paginate(layout.colWidth, layout.firstCol, printableW / scale);
        plan.rowPages = paginate(layout.rowHeight, layout.firstRow, printableH / scale);
        plan.pageLayout =
            QPageLayout(pageSize, setup.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                        QMarginsF(0, 0, 0, 0));
        plans.push_back(std::move(plan));
    }
    if (plans.empty()) {
        if (error)
            *error = QStringLiteral("no hay hojas que imprimir");
        return false;
    }

    // The writer cannot report a failed write: it paints into memory, and the bytes then reach
    // the file through a checked write under a temporary name.
    QBuffer pdfBytes;
    if (!pdfBytes.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("no se puede escribir el PDF %1").arg(pdfPath);
        return false;
    }
    QPdfWriter writer(&pdfBytes);
    writer.setResolution(kResolution);
    writer.setPageLayout(plans.front().pageLayout);
    writer.setTitle(QFileInfo(pdfPath).completeBaseName());
    writer.setCreator(QStringLiteral("zelto Pardelia"));
    QPainter painter;
    if (!painter.begin(&writer)) {
        if (error)
            *error = QStringLiteral("no se puede escribir el PDF %1").arg(pdfPath);
        return false;
    }
    const double unit = kResolution / 72.0;
    std::int64_t pages = 0;
    for (const SheetPages& plan : plans)
        pages += static_cast<std::int64_t>(plan.colPages.size() * plan.rowPages.size());
    TAvance avance(progreso, QStringLiteral("PDF: página %1 de %2"), pages);
    std::int64_t page = 0;
    bool first = true;
    for (const SheetPages& plan : plans) {
        const double scale = plan.scale;
        FontCache fonts(book, unit * scale, &writer);
        // Pages go down the rows first, then across the columns, as the spreadsheet prints.
        for (const Span& cols : plan.colPages) {
            for (const Span& rows : plan.rowPages) {
                if (!first) {
                    writer.setPageLayout(plan.pageLayout);
                    writer.newPage();
                }
                first = false;
                avance.paso(++page);
                painter.save();
                // Margins stay at full size; only the sheet is scaled.
                painter.translate(kMarginX * unit * (1 - scale), kMarginY * unit * (1 - scale));
                PagePainter page(painter, book, *plan.ws, plan.layout, unit * scale, fonts);
                page.paint(rows, cols);
                painter.restore();
            }
        }
    }
    if (!painter.end()) {
        if (error)
            *error = QStringLiteral("no se puede escribir el PDF %1").arg(pdfPath);
        return false;
    }
    pdfBytes.close();
    return writeFileSafely(pdfPath, pdfBytes.data(), error);
}

bool setPrintSetup(TPageSetup& page, bool fitWide, bool fitTall, const QString& printArea) {
    page.paperSize = 9;
    page.fitToPage = fitWide || fitTall;
    page.fitToWidth = fitWide ? 1 : 0;
    page.fitToHeight = fitTall ? 1 : 0;
    page.printArea = TCellArea{};
    if (printArea.trimmed().isEmpty())
        return true;
    return parseCellArea(printArea, page.printArea);
}
