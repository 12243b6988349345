#pragma once
// Reads PDF files back with the poppler tools: page count and size (pdfinfo), text (pdftotext)
// and font names (pdffonts).
#include <optional>
#include <string>

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

namespace testing_support {

inline std::string runTool(const QString& tool, const QStringList& args) {
    QProcess p;
    p.start(tool, args);
    if (!p.waitForStarted() || !p.waitForFinished(-1)) return {};
    return p.readAllStandardOutput().toStdString();
}

struct PdfInfo {
    int pages = 0;
    double width = 0, height = 0; // points
};

inline std::optional<PdfInfo> pdfInfo(const std::string& path) {
    const QString out = QString::fromStdString(runTool("pdfinfo", {QString::fromStdString(path)}));
    const auto pages = QRegularExpression(R"(Pages:\s+(\d+))").match(out);
    const auto size = QRegularExpression(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)").match(out);
    if (!pages.hasMatch() || !size.hasMatch()) return std::nullopt;
    return PdfInfo{pages.captured(1).toInt(), size.captured(1).toDouble(), size.captured(2).toDouble()};
}

// Text of one page (1-based), in reading order with the layout kept.
inline std::string pdfText(const std::string& path, int page) {
    const QString n = QString::number(page);
    return runTool("pdftotext", {"-layout", "-f", n, "-l", n, QString::fromStdString(path), "-"});
}

inline std::string pdfFonts(const std::string& path) {
    return runTool("pdffonts", {QString::fromStdString(path)});
}

} // namespace testing_support
