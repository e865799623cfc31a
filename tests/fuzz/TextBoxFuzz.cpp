// The script editor's text box on keys, typed text, clicks, drags, the wheel and pastes from
// outside: whatever comes, the text stays within the slot's 4,999 characters of printable
// ASCII, tabs and CR LF line ends, and the caret, the selection and the view stay inside it.
#include "editor/RTextBox.h"
#include "platform/win/Win.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstring>

namespace
{
    float FiveAndAHalfPixels(char c, int, float) { return c == ' ' ? 3.0f : 5.5f; }

    void CheckBox(const cRTextBox& box)
    {
        const char* text = box.Text();
        FUZZ_CHECK(box.Length() >= 0 && box.Length() <= 4999);
        FUZZ_CHECK(text[box.Length()] == 0 && (int)strlen(text) == box.Length());
        for (int i = 0; i < box.Length(); i++)
        {
            const char c = text[i];
            FUZZ_CHECK((c >= 32 && c <= 126) || c == '\t' || c == '\r' || c == '\n');
            // Line ends are CR LF, never one alone.
            FUZZ_CHECK(c != '\r' || (i + 1 < box.Length() && text[i + 1] == '\n'));
            FUZZ_CHECK(c != '\n' || (i > 0 && text[i - 1] == '\r'));
        }
        FUZZ_CHECK(box.m_Caret >= 0 && box.m_Caret <= box.Length());
        FUZZ_CHECK(box.m_Anchor >= 0 && box.m_Anchor <= box.Length());
        FUZZ_CHECK(box.m_Caret == 0 || box.m_Caret == box.Length() || text[box.m_Caret - 1] != '\r');
        FUZZ_CHECK(box.m_FirstLine >= 0 && box.m_FirstLine < box.LineCount());
        FUZZ_CHECK(box.m_FirstColumn >= 0);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static char storage[5000];
    WinUseOwnClipboard(true);
    cRTextBox box;
    box.Init(storage, sizeof storage, 4999, 20, false);
    box.m_CharWidth = FiveAndAHalfPixels;
    box.Place(40.0f, 30.0f, 300.0f);

    // Each operation: a byte naming it, then its arguments.
    size_t at = 0;
    auto next = [&]() -> uint8_t { return at < size ? data[at++] : 0; };
    while (at < size)
    {
        const uint8_t op = next();
        switch (op % 8)
        {
        case 0:
        case 1:
            box.Key(1 + next() % 16, (op & 0x80) != 0);
            break;
        case 2:
        {
            // Typed text: a run of bytes, whatever they are.
            char typed[64];
            const size_t count = next() % sizeof typed;
            for (size_t i = 0; i < count; i++)
                typed[i] = (char)(next() | 1);
            typed[count] = 0;
            box.Type(typed);
            break;
        }
        case 3:
        {
            // A paste of any bytes, long ones too.
            static char clipboard[WIN_CLIPBOARD_MAX];
            const size_t count = ((size_t)next() << 5 | next()) % (sizeof clipboard - 1);
            for (size_t i = 0; i < count; i++)
                clipboard[i] = (char)(next() | 1);
            clipboard[count] = 0;
            WinSetClipboardText(clipboard);
            box.Paste();
            break;
        }
        case 4:
            box.PointerDown((float)next() * 1.5f, (float)next(), (op & 0x80) != 0);
            break;
        case 5:
            box.PointerDrag((float)next() * 1.5f, (float)next() * 2.0f - 100.0f);
            break;
        case 6:
            box.Wheel((int)(int8_t)next());
            break;
        default:
            box.SetCaret((int)next() * 20 - 100, (op & 0x80) != 0);
            break;
        }
        CheckBox(box);
    }
    WinUseOwnClipboard(false);
    return 0;
}
