#pragma once
// The report model every window prints with: a report is a list of pages (A4 or US Letter, portrait)
// of items placed in millimetres from the top-left corner of the paper, plus header and footer items
// that are repeated on the pages. Items: labels, memos (lines of text), shapes, images, system fields
// (date-time of printing, page number) and charts drawn by a callback, so that charts stay vectors.
//
// Typical use (the layout functions of a window build it, the window fills it):
//
//   platform::report::Report r(ReportFormat);           // 0 A4, anything else Letter
//   r.title = "Summary Statistics";
//   auto& page = r.addPage();
//   page.add(Label{.name = "QRLabel1", .rect = {20, 35, 0, 0}, .text = "STATISTICS",
//                  .font = {.family = "News Gothic MT", .size = 14, .bold = true, .underline = true}});
//   page.add(Chart{.name = "QRChart1", .rect = {22, 52, 165, 92}, .draw = chartPainter});
//   r.footer.add(SysData{.rect = {160, 278, 28.5, 4}, .field = SysField::DateTime,
//                        .font = {.size = 7}, .align = Qt::AlignRight});
//   r.find<Label>("QRLabel1")->text = "...";             // fill by name later
//
// Texts are 8-bit Windows-1252 strings, as everywhere in the programs.
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QRectF>
#include <QSizeF>

#include "platform/ui/Named.h"

class QPainter;

namespace platform::report {

enum class PaperSize { A4, Letter };

// The report-format setting of the programs: 0 A4, any other value US Letter.
constexpr PaperSize paperForFormat(int reportFormat) {
    return reportFormat == 0 ? PaperSize::A4 : PaperSize::Letter;
}

// Paper size in millimetres: A4 210 x 297, Letter 215.9 x 279.4.
QSizeF paperSizeMm(PaperSize paper);

// Layouts designed in report pixels (1/96 inch at zoom 100) convert with this.
constexpr double px(double reportPixels) {
    return reportPixels * 25.4 / 96.0;
}

struct Font {
    std::string family = "Arial"; // mapped to an installed metric-compatible font (Fonts.h)
    double size = 10;             // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color = Qt::black;
};

// A line of text. A width of 0 sizes the label to its text: it then starts at rect.x() when left
// aligned, ends there when right aligned and is centred on it when centred. A height of 0 takes the
// font's line height. Text is drawn in the rectangle with the given alignment (default left, top).
struct Label {
    std::string name{};
    QRectF rect{};
    std::string text{};
    Font font{};
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
    QColor background{}; // invalid: transparent
    bool wordWrap = false;
    bool visible = true;
};

// Lines of text from the top of the rectangle, one font line each; lines that do not fit wholly
// into the rectangle are not printed. With wordWrap a long line continues on the next line.
struct Memo {
    std::string name{};
    QRectF rect{};
    std::vector<std::string> lines{};
    Font font{};
    Qt::Alignment align = Qt::AlignLeft;
    QColor background{};
    bool wordWrap = false;
    // A line wider than the rectangle less one blank of the font is drawn in a smaller size that
    // leaves that blank, on the same baseline, so that memos side by side never run together and
    // no character is lost. Not with wordWrap.
    bool shrinkToFit = false;
    bool visible = true;
};

// HorLine and VertLine are drawn through the middle of the rectangle, TopAndBottom and
// LeftAndRight along its edges.
enum class ShapeKind { Rectangle, Ellipse, HorLine, VertLine, TopAndBottom, LeftAndRight };

struct Shape {
    std::string name{};
    QRectF rect{};
    ShapeKind kind = ShapeKind::Rectangle;
    QColor pen = Qt::black;
    double penWidth = px(1); // millimetres; px(4) for a layout's "pen width 4"
    Qt::PenStyle penStyle = Qt::SolidLine;
    QColor brush{}; // invalid: not filled
    bool visible = true;
};

enum class ImageFit { Stretch, KeepAspect };

struct Image {
    std::string name{};
    QRectF rect{};
    QImage image{};
    ImageFit fit = ImageFit::Stretch; // KeepAspect centres the picture in the rectangle
    bool visible = true;
};

// Fields the report fills in as it prints. PageOfPages reads "2/3".
enum class SysField { DateTime, Date, Time, PageNumber, PageCount, PageOfPages };

struct SysData {
    std::string name{};
    QRectF rect{}; // width 0 / height 0 as for Label
    SysField field = SysField::DateTime;
    std::string prefix{}; // printed before the value ("Page ")
    std::string format{}; // Qt date-time pattern; empty: the locale's short date and/or time
    Font font{};
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
    bool visible = true;
};

// Draws a chart into `target`, given in the page's coordinates: the paper at its printed size in the
// device's resolution (painter.device()->logicalDpiX()); the painter is clipped to `target`. A page
// shown at a zoom carries a scaling world transform, which only scales the picture. The device may
// be a printer, a PDF writer, an image or the screen, so sizes should follow target.size() or the
// device's resolution rather than screen pixels. It is called again for every rendering (each preview zoom, each print run), maybe
// after the window that made the report has changed: capture copies of the data, not references.
using ChartPainter = std::function<void(QPainter& painter, const QRectF& target)>;

struct Chart {
    std::string name{};
    QRectF rect{};
    ChartPainter draw{};
    bool visible = true;
};

using Item = std::variant<Label, Memo, Shape, Image, SysData, Chart>;

// Items in drawing order; references returned by add() stay valid while the page lives.
struct Page {
    std::deque<Item> items;

    template <class T> T& add(T item) {
        items.emplace_back(std::move(item));
        return std::get<T>(items.back());
    }
};

struct Margins {
    double left = 20, top = 18, right = 21.5, bottom = 15; // the programs' layouts use these
};

// Printer choice kept with the report: index into the print engine's printer list (-1: the
// default printer) and the number of copies the printer is asked for.
struct PrinterSettings {
    int printerIndex = -1;
    int copies = 1;
};

class Report {
public:
    explicit Report(PaperSize paper = PaperSize::A4) : paper(paper) {}
    explicit Report(int reportFormat) : paper(paperForFormat(reportFormat)) {}

    std::string title; // caption of the preview window when not empty; document name when printing
    PaperSize paper;
    Margins margins; // for placing items; nothing is clipped to them
    Page header;     // drawn below the items of every page...
    Page footer;
    bool headerOnFirstPage = true; // ...except the first page when this is false,
    bool footerOnLastPage = true;  // and the last page when this is false.
    std::deque<Page> pages;
    PrinterSettings printerSettings;
    QDateTime printedAt; // the date-time fields show this; invalid: the time the report is printed

    Page& addPage() { return pages.emplace_back(); }
    int pageCount() const { return static_cast<int>(pages.size()); }
    QSizeF paperSize() const { return paperSizeMm(paper); }
    // The paper inside the margins, in millimetres from the paper's corner.
    QRectF contentRect() const;

    // First item of type T with this name in the header, the pages and the footer; a layout without
    // it is a fault of the program (platform::ui::UnknownName).
    template <class T> T* find(std::string_view name) {
        if (T* t = tryFind<T>(name)) return t;
        platform::ui::throwUnknownName(name);
    }
    template <class T> bool has(std::string_view name) { return tryFind<T>(name) != nullptr; }
    // For code shared by layouts of which only some hold the item.
    template <class T> T* tryFind(std::string_view name) {
        for (Page* p : allPages())
            for (auto& item : p->items)
                if (auto* t = std::get_if<T>(&item); t && t->name == name) return t;
        return nullptr;
    }

private:
    std::vector<Page*> allPages();
};

} // namespace platform::report
