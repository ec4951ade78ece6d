#pragma once

// Translation of whole windows. TranslateForm visits the objects a window owns and translates the
// texts of those whose class is listed in the window-translation table, through the translation
// hook of lqzml.h. The table holds stock Qt classes and the engine's own controls
// (engineControlClasses); further classes are added with RegisterTranslatableClass. A class is
// matched exactly: a subclass of a listed class is not visited unless it is listed itself.

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <typeinfo>
#include <vector>

class QWidget;

// Translates Form's title, then every owned object in creation order (depth first; the pages of a
// stacked or tab widget in page order) whose exact class is in the table: for each of its texts, in the
// key order "caption", "lcaption", "hint", "text", "title", "filter", "hintclose", a non-empty text
// is shifted down (ShiftControlCharsDown), looked up, shifted back up and written back with the
// object's signals blocked. A text the hook does not translate is left exactly as it was. Menu
// separators, and the inner parts of compound controls (the edit field of a combo box or spin
// box, the buttons of a tab bar, a calendar's controls), are not visited. Call it right after
// creating a window, before showing it.
void TranslateForm(QWidget* Form);

// True when the exact class of Component is in the table, or Component is a page of a tab widget
// (whose tab text and tab tooltip are then its "caption" and "hint", translated before the texts of
// its own class).
bool IsTranslatableComponent(const QObject* Component);
// The text that Key names for Component's class (list texts: each line followed by CR LF), or an
// empty text when the class has no such text.
QString GetComponentText(const QObject* Component, const QString& Key);
// Writes the text that Key names (line breaks CR LF, LF or CR); ignores keys the class does not
// carry. Component's signals are blocked meanwhile.
void SetComponentText(QObject* Component, const QString& Key, const QString& Value);

namespace lintora::services {

// An open dialog as a window describes it before showing it: title and filter, the filter in the
// form "description|patterns|description|patterns". Translated as the keys "title" and "filter".
class OpenDialogDescription : public QObject {
    Q_OBJECT
public:
    explicit OpenDialogDescription(QObject* parent = nullptr) : QObject(parent) {}
    QString Title;
    QString Filter;
};

// One translatable text of a class: its key (one of "caption", "lcaption", "hint", "text",
// "title", "filter", "hintclose") and how to read and write it. The getter answers an empty text
// when the object has none at the moment; the setter receives line breaks as LF.
struct TranslatableText {
    QString key;
    std::function<QString(const QObject*)> get;
    std::function<void(QObject*, const QString&)> set;
};

// One class of the window-translation table: its exact class, its texts, and whether its child
// widgets are its own inner parts (translated through its texts only, never visited).
struct TranslatableClass {
    const QMetaObject* metaObject;
    const std::type_info* type;
    std::vector<TranslatableText> texts;
    bool partsOwnOnly = false;
};

template <class Control>
TranslatableClass translatableClass(std::vector<TranslatableText> texts, bool partsOwnOnly = false)
{
    return {&Control::staticMetaObject, &typeid(Control), std::move(texts), partsOwnOnly};
}

// The reading engine's own controls in the table: the panel, TLqButton, TMyStaticText, TLqzLabel,
// TZakladki and TValueSpeed with their keys. They are in the table from the first translation on.
std::vector<TranslatableClass> engineControlClasses();

// Adds (or replaces) the table entry of one exact class, keyed by its meta-object and checked
// against its dynamic type, so a subclass without Q_OBJECT is not taken for it either. Unknown keys
// are ignored. Call it before the first window of that class is translated, from services or a
// higher layer (e.g. in the program's start-up). Main thread only.
void registerTranslatableClass(const QMetaObject& metaObject, const std::type_info& type,
                               std::vector<TranslatableText> texts);

template <class Control>
void RegisterTranslatableClass(std::vector<TranslatableText> texts)
{
    registerTranslatableClass(Control::staticMetaObject, typeid(Control), std::move(texts));
}

// A TranslatableText from a getter and a setter of Control, e.g.
//   translatableText<TLqButton>("caption", &TLqButton::caption, &TLqButton::setCaption)
template <class Control, class Getter, class Setter>
TranslatableText translatableText(const char* key, Getter getter, Setter setter)
{
    return {QString::fromLatin1(key),
            [getter](const QObject* o) -> QString { return std::invoke(getter, static_cast<const Control*>(o)); },
            [setter](QObject* o, const QString& v) { std::invoke(setter, static_cast<Control*>(o), v); }};
}

// The whole text of a line list: every line followed by CR LF ("" for no lines).
QString joinLines(const QStringList& lines);
// A text split at its line breaks (CR LF, LF or CR); a break at the end starts no further line.
QStringList splitLines(const QString& text);

}
