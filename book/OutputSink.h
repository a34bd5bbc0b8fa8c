#pragma once

#include "book/IoError.h"

#include <string>
#include <string_view>

namespace book {

// Where an export's bytes go, in order.
class OutputSink {
public:
    virtual ~OutputSink() = default;
    virtual IoStatus write(std::string_view bytes) = 0;
};

// Keeps everything written, in memory.
class StringOutput : public OutputSink {
public:
    IoStatus write(std::string_view bytes) override
    {
        m_text += bytes;
        return std::nullopt;
    }
    const std::string& text() const { return m_text; }

private:
    std::string m_text;
};

} // namespace book
