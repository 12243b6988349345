#pragma once
// The labels of a chart's value axes that its legend covers: each label's box as Qt Charts draws it
// (centred on its value beside the plot, the font's full height), tested against the legend's.
#include <string>
#include <vector>

#include <QFontMetricsF>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLegend>

#include "platform/chart/Chart.h"

namespace testing_support {

struct ValueLabels {
    int count = 0;                    // labels looked at
    std::vector<std::string> covered; // their texts, where the legend lies over them
};

inline ValueLabels valueLabelsUnderLegend(const platform::chart::Chart& chart) {
    ValueLabels r;
    const QChart* qc = chart.findChild<QChartView*>()->chart();
    if (!qc->legend()->isVisible()) return r;
    const QRectF legend = qc->legend()->geometry(), plot = qc->plotArea();
    for (QAbstractAxis* a : qc->axes(Qt::Vertical)) {
        auto* cat = qobject_cast<QCategoryAxis*>(a);
        if (!cat || !a->isVisible() || cat->max() <= cat->min()) continue;
        const QFontMetricsF fm(cat->labelsFont());
        const bool left = a->alignment() == Qt::AlignLeft;
        for (const QString& text : cat->categoriesLabels()) {
            const double y = plot.top() + (cat->max() - cat->endValue(text)) / (cat->max() - cat->min()) * plot.height();
            const double w = fm.horizontalAdvance(text);
            const QRectF box(left ? plot.left() - w - 4 : plot.right() + 4, y - fm.height() / 2, w, fm.height());
            ++r.count;
            if (box.intersects(legend)) r.covered.push_back(text.toStdString());
        }
    }
    return r;
}

} // namespace testing_support
