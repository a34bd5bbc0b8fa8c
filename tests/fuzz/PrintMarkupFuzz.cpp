// The print engine's markup over any texts and any order of items and
// blocks: no crash, no sanitizer report; every text given is drawn whole, once,
// in the order given, whatever it holds.
#include "RecordingPrinter.h"
#include "print/PrintEngine.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    printer::RecordingPrinter printer;
    print::PrintEngine engine(printer);
    engine.PrintBegin(QStringLiteral("fuzz"));
    std::vector<QString> given;
    bool inBlock = false;
    std::size_t at = 0;
    // Each item: an operation byte, a length byte, then that many bytes of text.
    while (at + 2 <= size) {
        const std::uint8_t op = data[at];
        const std::size_t length = std::min<std::size_t>(data[at + 1], size - at - 2);
        const QString text =
            QString::fromUtf8(reinterpret_cast<const char*>(data + at + 2), static_cast<qsizetype>(length));
        at += 2 + length;
        const int L = op & 0x7;
        const int x = (op >> 3) & 0x7;
        switch (op >> 6) {
        case 0:
            engine.PrintData(text, L, x * 10);
            if (!text.isEmpty()) {
                given.push_back(text);
            }
            break;
        case 1:
            engine.PrintLabel(text, L, x * 10);
            if (!text.isEmpty()) {
                given.push_back(text);
            }
            break;
        case 2:
            if (!inBlock) {
                engine.BeginBlock();
                inBlock = true;
            }
            break;
        default:
            if (inBlock) {
                engine.FlushBlock();
                inBlock = false;
            }
            break;
        }
    }
    if (inBlock) {
        engine.FlushBlock();
    }
    engine.PrintEnd();
    const auto drawn = printer.texts();
    if (drawn.size() != given.size()) {
        std::abort();
    }
    for (std::size_t i = 0; i < given.size(); ++i) {
        if (drawn[i].text != given[i]) {
            std::abort();
        }
    }
    return 0;
}
