#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// Reading printed PDF files back with poppler's command-line tools.
namespace pdf {

// The text of the file, pages separated by form feeds.
QString text(const QString& path);
// A line of pdfinfo, such as "Pages" or "Page size", without its label.
QString info(const QString& path, const QString& label);

struct Word {
    int page; // from 1
    double xMin;
    double yMin;
    double xMax;
    double yMax;
    QString text;
};
// Every word of the file with its box, in points from the page's top-left.
std::vector<Word> words(const QString& path);

} // namespace pdf
