// The fuzz target of the JSON reader: each input is parsed as text of exactly its length, copied
// and in place; when it parses, fields of every kind are read from it. What was read is then
// written and read back: every finite double (but negative zero, which the writer writes as 0.0)
// must come back bit for bit, and anything else aborts. Inputs above 1 MiB are skipped.

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/JSONSerialize/JSONRead.h"
#include "Runtime/JSONSerialize/JSONWrite.h"
#include "Runtime/Logging/LogConsole.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
const size_t kMaxInputSize = 1 << 20;

bool DropConsoleLine(LogType, const char*, va_list)
{
    return false;
}

struct Fields
{
    bool                  m_Flag = false;
    int32_t               m_Int = 0;
    uint32_t              m_Unsigned = 0;
    int64_t               m_Long = 0;
    float                 m_Float = 0;
    double                m_Double = 0;
    TolvaStr              m_Text;
    std::vector<double>   m_Doubles;
    std::vector<TolvaStr> m_Texts;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Flag, "flag");
        transfer.Transfer(m_Int, "int");
        transfer.Transfer(m_Unsigned, "unsigned");
        transfer.Transfer(m_Long, "long");
        transfer.Transfer(m_Float, "float");
        transfer.Transfer(m_Double, "double");
        transfer.Transfer(m_Text, "text");
        transfer.Transfer(m_Doubles, "doubles");
        transfer.Transfer(m_Texts, "texts");
    }
};

bool RoundTrips(double written, double read)
{
    if (!std::isfinite(written) || (written == 0 && std::signbit(written)))
        return true;
    return std::memcmp(&written, &read, sizeof(double)) == 0;
}

void CheckRoundTrip(Fields& fields)
{
    JSONWrite writer(kCopyTransfer);
    fields.Transfer(writer);
    TolvaStr text;
    writer.OutputToString(text, false);
    JSONRead reader(text.c_str(), text.size(), kCopyTransfer, kMemDefault);
    Fields again;
    again.Transfer(reader);
    bool same = reader.GetParseErrorCode() == 0 && RoundTrips(fields.m_Double, again.m_Double) &&
                fields.m_Doubles.size() == again.m_Doubles.size();
    for (size_t i = 0; same && i < fields.m_Doubles.size(); ++i)
        same = RoundTrips(fields.m_Doubles[i], again.m_Doubles[i]);
    if (!same)
    {
        std::fprintf(stderr, "written JSON did not read back: %s\n", text.c_str());
        std::abort();
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = (InitializeMemory(), true);
    if (!ready || size > kMaxInputSize)
        return 0;
    SetConsoleWriteHook(DropConsoleLine);
    for (const bool inPlace : {false, true})
    {
        // Exactly size bytes: no terminator behind them, so a read past the end is caught.
        std::vector<char> text(data, data + size);
        JSONRead reader(text.data(), size, kCopyTransfer, kMemDefault, inPlace);
        if (reader.GetParseErrorCode() != 0)
            continue;
        Fields fields;
        fields.Transfer(reader);
        CheckRoundTrip(fields);
    }
    SetConsoleWriteHook(nullptr);
    return 0;
}
