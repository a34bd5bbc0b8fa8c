/*
 * Runs poppler's pdftotext and pdfinfo as child processes and turns their output into strings or
 * word boxes that tests can compare. run is the only route to the tools: a timeout, a crash or a
 * nonzero exit becomes a std::runtime_error that carries the tool's stderr, so callers never see
 * partial output. words reads pdftotext's -bbox HTML line by line, counting page elements to
 * number the pages, and undoes the HTML escaping of each word.
 */
#include "PdfText.h"

#include <QProcess>
#include <QRegularExpression>

#include <stdexcept>

namespace pdf {

namespace {

QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // waitForFinished also returns false when the program could not be started, so a missing tool
    // fails here just as a sixty-second timeout does.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        throw std::runtime_error(QStringLiteral("%1 failed: %2")
                                     .arg(program, QString::fromUtf8(process.readAllStandardError()))
                                     .toStdString());
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString unescaped(QString text)
{
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    // &amp; goes last so that "&amp;lt;" decodes once, to "&lt;", and not on to "<".
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return text;
}

} // namespace

QString text(const QString& path)
{
    return run(QStringLiteral("pdftotext"),
               {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
}

QString info(const QString& path, const QString& label)
{
    const QStringList lines = run(QStringLiteral("pdfinfo"), {path}).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        // Requiring the colon keeps a label such as "Page" from matching the "Page size:" line.
        if (line.startsWith(label + QLatin1Char(':'))) {
            // pdfinfo pads its values into a column, so "Pages:          3" with label "Pages"
            // gives "3".
            return line.mid(label.size() + 1).trimmed();
        }
    }
    // An absent label gives an empty string, which the callers' toInt() reads as 0.
    return {};
}

std::vector<Word> words(const QString& path)
{
    const QString html =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-enc"),
                                          QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([-0-9.]+)\" yMin=\"([-0-9.]+)\" xMax=\"([-0-9.]+)\" "
                       "yMax=\"([-0-9.]+)\">([^<]*)</word>"));
    std::vector<Word> out;
    // Each "<page " line raises the count before that page's words, so words on the first page
    // carry 1.
    int page = 0;
    for (const QString& line : html.split(QLatin1Char('\n'))) {
        if (line.trimmed().startsWith(QStringLiteral("<page "))) {
            ++page;
            continue;
        }
        // Lines that do not match, such as headers and closing tags, are skipped; the word text is
        // still HTML-escaped at this point, hence unescaped().
        const QRegularExpressionMatch m = word.match(line);
        if (m.hasMatch()) {
            out.push_back({page, m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                           m.captured(4).toDouble(), unescaped(m.captured(5))});
        }
    }
    return out;
}

} // namespace pdf
