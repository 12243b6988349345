#pragma once
// What a report says in the preview at a zoom and in its PDF: the words drawn on the preview's page
// (captured from the drawing calls) and the words pdftotext reads from the written file. Words are
// split at white space and at '/', since pdftotext joins "1 / 1" into "1/1" where glyphs stand close.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QPainter>
#include <QRegularExpression>

#include "platform/report/PagePreview.h"
#include "platform/report/PdfProbe.h"
#include "platform/report/Preview.h"
#include "platform/report/PrintEngine.h"
#include "platform/report/Render.h"
#include "support/TextCapture.h"

namespace testing_support {

inline std::set<std::string> wordSet(const QString& text) {
    std::set<std::string> out;
    for (const QString& w : text.split(QRegularExpression(QStringLiteral("[\\s/]+")), Qt::SkipEmptyParts))
        out.insert(w.toStdString());
    return out;
}

inline std::set<std::string> previewWords(const platform::report::Report& report, int zoom, int page = 0) {
    namespace rep = platform::report;
    rep::ReportPrintEngine engine(report);
    engine.prepare();
    while (engine.status() == rep::PrintEngine::Busy)
        QCoreApplication::processEvents();
    rep::PagePreview view;
    view.setEngine(&engine);
    view.setZoom(zoom);
    TextCapture capture(view.pageSizePx());
    {
        QPainter p(&capture);
        view.drawPage(page, p);
    }
    QString all;
    for (const QString& t : capture.texts())
        all += t + QLatin1Char(' ');
    return wordSet(all);
}

inline std::set<std::string> pdfWords(const platform::report::Report& report, const std::string& path,
                                      int page = 1) {
    std::string why;
    if (!platform::report::writePdf(report, path, 1, &why)) return {};
    return wordSet(QString::fromStdString(pdfText(path, page)));
}

// Records what the preview window was given, instead of showing it; `whileShown` runs as if the
// window were open.
struct RecordingPreview : platform::report::PreviewInterface {
    std::vector<platform::report::Report> shown;
    std::function<void()> whileShown;
    QWidget* show(platform::report::PrintEngine&) override { return nullptr; }
    void showModal(platform::report::PrintEngine& engine) override {
        shown.push_back(static_cast<platform::report::ReportPrintEngine&>(engine).report());
        if (whileShown) whileShown();
    }
};

} // namespace testing_support
