// The script editor's text box opened on a text from outside (a script slot of a downloaded
// set, ScriptHelp.txt), whatever bytes it holds, then edited: the text stays within the
// box's limit, and the caret, the selection and the view stay inside it.
#include "editor/RTextBox.h"
#include "platform/win/Win.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstring>

namespace
{
    float FiveAndAHalfPixels(char c, int, float) { return c == ' ' ? 3.0f : 5.5f; }

    void CheckBox(const cRTextBox& box)
    {
        FUZZ_CHECK(box.Length() >= 0 && box.Length() <= 4999);
        FUZZ_CHECK(box.Text()[box.Length()] == 0);
        FUZZ_CHECK(box.m_Caret >= 0 && box.m_Caret <= box.Length());
        FUZZ_CHECK(box.m_Anchor >= 0 && box.m_Anchor <= box.Length());
        FUZZ_CHECK(box.m_FirstLine >= 0 && box.m_FirstLine < box.LineCount());
        FUZZ_CHECK(box.m_FirstColumn >= 0);
        FUZZ_CHECK(box.LineOf(box.Length()) == box.LineCount() - 1);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static char storage[5000];
    WinUseOwnClipboard(true);
    cRTextBox box;
    box.Init(storage, sizeof storage, 4999, 20, (size & 1) != 0);
    box.m_CharWidth = FiveAndAHalfPixels;
    box.Place(40.0f, 30.0f, 300.0f);

    // The text up to the first zero byte, then the keys and clicks of the rest.
    const size_t length = strnlen(reinterpret_cast<const char*>(data), size);
    std::string text(reinterpret_cast<const char*>(data), length);
    box.SetText(text.c_str());
    CheckBox(box);
    for (size_t at = length + 1; at + 1 < size; at += 2)
    {
        const uint8_t op = data[at], value = data[at + 1];
        switch (op % 5)
        {
        case 0:
            box.Key(1 + value % 16, (op & 0x80) != 0);
            break;
        case 1:
            box.PointerDown((float)value * 1.5f, (float)(op >> 3) * 11.0f, (op & 0x80) != 0);
            break;
        case 2:
            box.PointerDrag((float)value * 1.5f, (float)value * 2.0f - 100.0f);
            break;
        case 3:
            box.Wheel((int)(int8_t)value);
            break;
        default:
            box.SetCaret((int)value * 20 - 100, (op & 0x80) != 0);
            break;
        }
        CheckBox(box);
    }
    WinUseOwnClipboard(false);
    return 0;
}
