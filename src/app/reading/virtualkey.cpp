/*
 * Maps a toolkit key event to the virtual-key code that the reading controller's key handler acts
 * on, with 0 for keys it ignores. Keypad plus and minus are checked first, then three tables in
 * turn: named keys by their toolkit key, the four punctuation keys by physical keycode, and the
 * same keys by typed key when no keycode is known.
 */
#include "app/reading/virtualkey.h"

#include "app/reading/readingcontroller.h"

namespace lintora::app {

namespace {

// One table entry: a toolkit key or a native keycode, and the virtual-key code it yields.
struct KeyRow {
    int key;
    quint16 vk;
};

constexpr KeyRow kNamedKeys[] = {
    {Qt::Key_Home, ReadingController::VK_HOME},
    {Qt::Key_Left, ReadingController::VK_LEFT},
    {Qt::Key_PageUp, ReadingController::VK_PRIOR},
    {Qt::Key_Right, ReadingController::VK_RIGHT},
    {Qt::Key_PageDown, ReadingController::VK_NEXT},
    {Qt::Key_Delete, ReadingController::VK_DELETE},
    {Qt::Key_Escape, ReadingController::VK_ESCAPE},
    {Qt::Key_Space, ReadingController::VK_SPACE},
};

// X keycodes (evdev numbering) of the punctuation keys of a pc keyboard.
constexpr KeyRow kPhysicalKeys[] = {
    {20, ReadingController::VK_OEM_MINUS},
    {21, ReadingController::VK_OEM_PLUS},
    {59, ReadingController::VK_OEM_COMMA},
    {60, ReadingController::VK_OEM_PERIOD},
};

constexpr KeyRow kTypedKeys[] = {
    {Qt::Key_Minus, ReadingController::VK_OEM_MINUS},
    {Qt::Key_Equal, ReadingController::VK_OEM_PLUS},
    {Qt::Key_Comma, ReadingController::VK_OEM_COMMA},
    {Qt::Key_Period, ReadingController::VK_OEM_PERIOD},
};

// Linear search in which the first matching row wins; 0 means no match, so no table may map a key
// to 0.
quint16 lookUp(const KeyRow* begin, const KeyRow* end, int key)
{
    for (const KeyRow* row = begin; row != end; ++row)
        if (row->key == key)
            return row->vk;
    return 0;
}

}

quint16 virtualKeyOf(int key, Qt::KeyboardModifiers modifiers, quint32 nativeScanCode)
{
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    // These come before the named table so that keypad minus yields VK_SUBTRACT and can never fall
    // through to VK_OEM_MINUS.
    if (keypad && key == Qt::Key_Plus)
        return ReadingController::VK_ADD;
    if (keypad && key == Qt::Key_Minus)
        return ReadingController::VK_SUBTRACT;
    if (const quint16 vk = lookUp(std::begin(kNamedKeys), std::end(kNamedKeys), key))
        return vk;
    // Any other keypad key yields 0 here, so keypad "," or "." never act as the main keys.
    if (keypad)
        return 0;
    // Once a keycode is known only the physical table decides: a keycode outside its four rows
    // gives 0 even if the typed key is Key_Period.
    if (nativeScanCode != 0)
        return lookUp(std::begin(kPhysicalKeys), std::end(kPhysicalKeys), static_cast<int>(nativeScanCode));
    return lookUp(std::begin(kTypedKeys), std::end(kTypedKeys), key);
}

}
