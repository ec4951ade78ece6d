/*
 * Walks a window's object tree and translates the texts of objects whose exact class is in a
 * lazily built table, which maps meta-objects to per-key getter and setter pairs. classTable
 * merges the stock Qt classes, the engine's controls and later registrations. rolesOf picks an
 * object's tab-page texts and its exact-class entry. translateComponent reads each key in fixed
 * order, sends non-empty values through translateWindowText and writes back with signals blocked.
 * visit recurses depth first but stops below compound controls, and the Get/SetComponentText pair
 * reuses the same key lookup.
 */
#include "services/language/translateform.h"

#include "services/language/lqzml.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

#include <array>

using namespace lintora::services;

namespace {

// Fixes both the order in which an object's texts are translated and the set of keys a registered
// class may carry.
const std::array<QLatin1String, 7> kKeyOrder = {
    QLatin1String("caption"), QLatin1String("lcaption"), QLatin1String("hint"),     QLatin1String("text"),
    QLatin1String("title"),   QLatin1String("filter"),   QLatin1String("hintclose"),
};

bool isKnownKey(const QString& key)
{
    for (const QLatin1String& k : kKeyOrder)
        if (key == k)
            return true;
    return false;
}

// The type is checked against the object's dynamic type because a subclass without Q_OBJECT shares
// its parent's meta-object; partsOwnOnly stops the walk below the object. Stock entries leave it
// false.
struct ClassEntry {
    const std::type_info* type = nullptr;
    std::vector<TranslatableText> texts;
    bool partsOwnOnly = false;
};

template <class W>
TranslatableText hintOf()
{
    // The widget's tooltip serves as its "hint".
    return {QStringLiteral("hint"), [](const QObject* o) { return static_cast<const W*>(o)->toolTip(); },
            [](QObject* o, const QString& v) { static_cast<W*>(o)->setToolTip(v); }};
}

template <class W>
TranslatableText captionOf()
{
    // The widget's text/setText pair serves as its "caption".
    return translatableText<W>("caption", &W::text, &W::setText);
}

// A tool button that shows an action takes its texts from the action, which is translated itself.
bool showsAction(const QObject* o) { return static_cast<const QToolButton*>(o)->defaultAction() != nullptr; }

bool isSeparatorItem(const QObject* o)
{
    const auto* a = static_cast<const QAction*>(o);
    // A separator's getters answer empty, and translateComponent skips empty texts, so separators
    // are never looked up.
    return a->isSeparator() || a->text() == QLatin1String("-");
}

// An action's tooltip counts as its hint only when it was set: by default it repeats the text.
QString explicitToolTip(const QAction* a)
{
    // A fresh action with the same text shows the tooltip Qt derives by default; a tooltip equal
    // to that was never set and is reported empty, so it is not translated as a separate hint.
    QAction plain;
    plain.setText(a->text());
    const QString tip = a->toolTip();
    return tip == plain.toolTip() ? QString() : tip;
}

QStringList comboItems(const QComboBox* c)
{
    QStringList items;
    for (int i = 0; i < c->count(); ++i)
        items << c->itemText(i);
    return items;
}

void setComboItems(QComboBox* c, const QStringList& items)
{
    // Existing items are renamed in place rather than recreated. Extra lines are appended and
    // surplus items removed from the end; e.g. three items and two lines rename the first two and
    // remove the third.
    for (int i = 0; i < items.size(); ++i) {
        if (i < c->count())
            c->setItemText(i, items.at(i));
        else
            c->addItem(items.at(i));
    }
    while (c->count() > items.size())
        c->removeItem(c->count() - 1);
}

QStringList headerRow(const QTableWidget* t)
{
    QStringList cells;
    for (int col = 0; col < t->columnCount(); ++col) {
        const QTableWidgetItem* item = t->horizontalHeaderItem(col);
        // A column without a header item contributes an empty line, so line positions stay aligned
        // with columns.
        cells << (item ? item->text() : QString());
    }
    return cells;
}

void setHeaderRow(QTableWidget* t, const QStringList& cells)
{
    for (int col = 0; col < t->columnCount(); ++col) {
        // Columns beyond the given lines get an empty text, lines beyond the column count are
        // ignored, and a missing header item is created only for non-empty text.
        const QString text = col < cells.size() ? cells.at(col) : QString();
        if (QTableWidgetItem* item = t->horizontalHeaderItem(col))
            item->setText(text);
        else if (!text.isEmpty())
            t->setHorizontalHeaderItem(col, new QTableWidgetItem(text));
    }
}

QHash<const QMetaObject*, ClassEntry> stockTable()
{
    // Keyed by each class's static meta-object. Because matching is exact, a QLabel uses its own
    // entry, never the QFrame or QWidget one that only carries a hint.
    QHash<const QMetaObject*, ClassEntry> table;
    const auto add = [&table](const QMetaObject& mo, const std::type_info& type, std::vector<TranslatableText> texts) {
        table.insert(&mo, ClassEntry {&type, std::move(texts)});
    };
    add(QPushButton::staticMetaObject, typeid(QPushButton), {captionOf<QPushButton>(), hintOf<QPushButton>()});
    // A tool button that shows an action answers empty texts, so it is skipped and its texts come
    // from the translated action.
    add(QToolButton::staticMetaObject, typeid(QToolButton),
        {{QStringLiteral("caption"),
          [](const QObject* o) { return showsAction(o) ? QString() : static_cast<const QToolButton*>(o)->text(); },
          [](QObject* o, const QString& v) { static_cast<QToolButton*>(o)->setText(v); }},
         {QStringLiteral("hint"),
          [](const QObject* o) { return showsAction(o) ? QString() : static_cast<const QToolButton*>(o)->toolTip(); },
          [](QObject* o, const QString& v) { static_cast<QToolButton*>(o)->setToolTip(v); }}});
    add(QLabel::staticMetaObject, typeid(QLabel), {captionOf<QLabel>(), hintOf<QLabel>()});
    add(QCheckBox::staticMetaObject, typeid(QCheckBox), {captionOf<QCheckBox>(), hintOf<QCheckBox>()});
    add(QRadioButton::staticMetaObject, typeid(QRadioButton), {captionOf<QRadioButton>(), hintOf<QRadioButton>()});
    add(QGroupBox::staticMetaObject, typeid(QGroupBox),
        {translatableText<QGroupBox>("caption", &QGroupBox::title, &QGroupBox::setTitle), hintOf<QGroupBox>()});
    // The getter rewrites the text as CR-LF-terminated lines and the setter stores it with LF
    // breaks, so any break style round-trips through the lookup.
    add(QPlainTextEdit::staticMetaObject, typeid(QPlainTextEdit),
        {{QStringLiteral("text"),
          [](const QObject* o) { return joinLines(splitLines(static_cast<const QPlainTextEdit*>(o)->toPlainText())); },
          [](QObject* o, const QString& v) {
              static_cast<QPlainTextEdit*>(o)->setPlainText(splitLines(v).join(QLatin1Char('\n')));
          }},
         hintOf<QPlainTextEdit>()});
    add(QLineEdit::staticMetaObject, typeid(QLineEdit),
        {translatableText<QLineEdit>("text", &QLineEdit::text, &QLineEdit::setText), hintOf<QLineEdit>()});
    // The items travel as one CR-LF-joined text and are split back, so a translation with a
    // different line count adds or removes items.
    add(QComboBox::staticMetaObject, typeid(QComboBox),
        {{QStringLiteral("text"), [](const QObject* o) { return joinLines(comboItems(static_cast<const QComboBox*>(o))); },
          [](QObject* o, const QString& v) { setComboItems(static_cast<QComboBox*>(o), splitLines(v)); }},
         hintOf<QComboBox>()});
    add(QAction::staticMetaObject, typeid(QAction),
        {{QStringLiteral("caption"),
          [](const QObject* o) { return isSeparatorItem(o) ? QString() : static_cast<const QAction*>(o)->text(); },
          [](QObject* o, const QString& v) { static_cast<QAction*>(o)->setText(v); }},
         {QStringLiteral("hint"),
          [](const QObject* o) {
              return isSeparatorItem(o) ? QString() : explicitToolTip(static_cast<const QAction*>(o));
          },
          [](QObject* o, const QString& v) { static_cast<QAction*>(o)->setToolTip(v); }}});
    add(QTableWidget::staticMetaObject, typeid(QTableWidget),
        {{QStringLiteral("text"), [](const QObject* o) { return joinLines(headerRow(static_cast<const QTableWidget*>(o))); },
          [](QObject* o, const QString& v) { setHeaderRow(static_cast<QTableWidget*>(o), splitLines(v)); }},
         hintOf<QTableWidget>()});
    add(QFrame::staticMetaObject, typeid(QFrame), {hintOf<QFrame>()});
    add(QWidget::staticMetaObject, typeid(QWidget), {hintOf<QWidget>()});
    // Title and Filter are plain fields, read and written directly.
    add(OpenDialogDescription::staticMetaObject, typeid(OpenDialogDescription),
        {{QStringLiteral("title"), [](const QObject* o) { return static_cast<const OpenDialogDescription*>(o)->Title; },
          [](QObject* o, const QString& v) { static_cast<OpenDialogDescription*>(o)->Title = v; }},
         {QStringLiteral("filter"), [](const QObject* o) { return static_cast<const OpenDialogDescription*>(o)->Filter; },
          [](QObject* o, const QString& v) { static_cast<OpenDialogDescription*>(o)->Filter = v; }}});
    return table;
}

void addClass(QHash<const QMetaObject*, ClassEntry>& table, TranslatableClass entry)
{
    // Keys outside kKeyOrder are dropped, keeping the rest in their given order; insert replaces
    // any entry already held for the same meta-object.
    std::vector<TranslatableText> known;
    for (TranslatableText& t : entry.texts)
        if (isKnownKey(t.key))
            known.push_back(std::move(t));
    table.insert(entry.metaObject, ClassEntry {entry.type, std::move(known), entry.partsOwnOnly});
}

// Built once, at the first use: the stock classes and our own controls are in it before any
// window is translated.
QHash<const QMetaObject*, ClassEntry>& classTable()
{
    // A function-local static is built once on first use; engine classes are added after the stock
    // ones, so an engine entry for the same meta-object replaces the stock one.
    static QHash<const QMetaObject*, ClassEntry> table = [] {
        QHash<const QMetaObject*, ClassEntry> t = stockTable();
        for (TranslatableClass& entry : engineControlClasses())
            addClass(t, std::move(entry));
        return t;
    }();
    return table;
}

// The tab widget whose page o is, or null.
QTabWidget* tabWidgetOfPage(const QObject* o)
{
    // A tab page's parent is the QStackedWidget inside the QTabWidget; the indexOf check confirms
    // o is a registered page, not some other child of that stack.
    if (!o->isWidgetType())
        return nullptr;
    const auto* page = static_cast<const QWidget*>(o);
    auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
    auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    return tabs && tabs->indexOf(const_cast<QWidget*>(page)) >= 0 ? tabs : nullptr;
}

const std::vector<TranslatableText>& tabPageTexts()
{
    // Shared by every tab page; the setters block the tab widget's signals, since
    // translateComponent blocks only the page's own.
    static const std::vector<TranslatableText> texts = {
        {QStringLiteral("caption"),
         [](const QObject* o) {
             QTabWidget* tabs = tabWidgetOfPage(o);
             return tabs ? tabs->tabText(tabs->indexOf(const_cast<QWidget*>(static_cast<const QWidget*>(o)))) : QString();
         },
         [](QObject* o, const QString& v) {
             if (QTabWidget* tabs = tabWidgetOfPage(o)) {
                 const QSignalBlocker blocker(tabs);
                 tabs->setTabText(tabs->indexOf(static_cast<QWidget*>(o)), v);
             }
         }},
        {QStringLiteral("hint"),
         [](const QObject* o) {
             QTabWidget* tabs = tabWidgetOfPage(o);
             return tabs ? tabs->tabToolTip(tabs->indexOf(const_cast<QWidget*>(static_cast<const QWidget*>(o))))
                         : QString();
         },
         [](QObject* o, const QString& v) {
             if (QTabWidget* tabs = tabWidgetOfPage(o)) {
                 const QSignalBlocker blocker(tabs);
                 tabs->setTabToolTip(tabs->indexOf(static_cast<QWidget*>(o)), v);
             }
         }},
    };
    return texts;
}

// The texts of o: those of a tab page when it is one, then those of its exact class in the table.
std::vector<const std::vector<TranslatableText>*> rolesOf(const QObject* o)
{
    std::vector<const std::vector<TranslatableText>*> roles;
    if (!o)
        return roles;
    // Tab-page texts come first, so their "caption" and "hint" win in textOf over keys of the
    // page's own class.
    if (tabWidgetOfPage(o))
        roles.push_back(&tabPageTexts());
    const auto it = classTable().constFind(o->metaObject());
    // typeid of the dereferenced object gives its dynamic type, which must equal the registered
    // one exactly.
    if (it != classTable().constEnd() && typeid(*o) == *it->type)
        roles.push_back(&it->texts);
    return roles;
}

// The entry of key (the last one registered for it), or null.
const TranslatableText* findKey(const std::vector<TranslatableText>& texts, QAnyStringView key)
{
    // Keeps scanning after a match, so when a class lists a key twice the last entry wins.
    const TranslatableText* found = nullptr;
    for (const TranslatableText& t : texts)
        if (QAnyStringView::compare(t.key, key) == 0)
            found = &t;
    return found;
}

const TranslatableText* textOf(const QObject* o, const QString& key)
{
    // Returns the first role that carries the key.
    for (const std::vector<TranslatableText>* texts : rolesOf(o))
        if (const TranslatableText* found = findKey(*texts, key))
            return found;
    return nullptr;
}

// Controls whose child widgets are their own inner parts, not components of the window.
bool isCompound(const QObject* o)
{
    // Stock compound controls are recognised through qobject_cast, so their subclasses count too;
    // registered classes only by exact type with partsOwnOnly set.
    if (qobject_cast<const QComboBox*>(o) || qobject_cast<const QAbstractSpinBox*>(o)
        || qobject_cast<const QCalendarWidget*>(o) || qobject_cast<const QTabBar*>(o))
        return true;
    const auto it = classTable().constFind(o->metaObject());
    return it != classTable().constEnd() && typeid(*o) == *it->type && it->partsOwnOnly;
}

void translateComponent(QObject* o)
{
    // An object that is both a tab page and a listed class has both sets of texts translated, tab
    // texts first.
    for (const std::vector<TranslatableText>* texts : rolesOf(o)) {
        for (const QLatin1String& key : kKeyOrder) {
            const TranslatableText* text = findKey(*texts, key);
            if (!text || !text->get || !text->set)
                continue;
            const QString value = text->get(o);
            if (value.isEmpty())
                continue;
            // When the hook has no translation the value is left untouched; signals are blocked
            // only around the write.
            if (const std::optional<QString> translated = translateWindowText(value)) {
                const QSignalBlocker blocker(o);
                text->set(o, *translated);
            }
        }
    }
}

// The children of o in the order they were added. A stacked widget raises its current page to the
// end of its children, so its pages are taken in page order instead.
QList<QPointer<QObject>> childrenOf(QObject* o)
{
    // QPointer lets the walk skip children destroyed while earlier siblings are being translated.
    QList<QPointer<QObject>> children;
    if (auto* stack = qobject_cast<QStackedWidget*>(o)) {
        for (int i = 0; i < stack->count(); ++i)
            children << stack->widget(i);
    }
    // Remaining children follow in creation order; pages already taken from the stack are not
    // listed twice.
    for (QObject* child : o->children())
        if (!children.contains(child))
            children << child;
    return children;
}

void visit(QObject* o)
{
    // A compound control still has its own texts translated before the walk stops below it.
    translateComponent(o);
    if (isCompound(o))
        return;
    for (const QPointer<QObject>& child : childrenOf(o))
        if (child)
            visit(child);
}

}

void TranslateForm(QWidget* Form)
{
    if (!Form)
        return;
    // The form itself is not run through translateComponent: only its window title is translated,
    // then its children are walked.
    const QString title = Form->windowTitle();
    if (!title.isEmpty()) {
        if (const std::optional<QString> translated = translateWindowText(title)) {
            const QSignalBlocker blocker(Form);
            Form->setWindowTitle(*translated);
        }
    }
    for (const QPointer<QObject>& child : childrenOf(Form))
        if (child)
            visit(child);
}

// Needs at least one role: a tab-page role, or an exact-class entry, even one whose texts are all
// hints.
bool IsTranslatableComponent(const QObject* Component) { return !rolesOf(Component).empty(); }

QString GetComponentText(const QObject* Component, const QString& Key)
{
    const TranslatableText* text = textOf(Component, Key);
    // A missing key, or a key without a getter, gives an empty text, the same as a present but
    // empty text.
    return text && text->get ? text->get(Component) : QString();
}

void SetComponentText(QObject* Component, const QString& Key, const QString& Value)
{
    const TranslatableText* text = textOf(Component, Key);
    // Keys the class does not carry are ignored without an error.
    if (!text || !text->set)
        return;
    const QSignalBlocker blocker(Component);
    text->set(Component, Value);
}

namespace lintora::services {

void registerTranslatableClass(const QMetaObject& metaObject, const std::type_info& type,
                               std::vector<TranslatableText> texts)
{
    // Registered classes always get partsOwnOnly false, so the walk descends into their children.
    addClass(classTable(), {&metaObject, &type, std::move(texts), false});
}

QString joinLines(const QStringList& lines)
{
    // Each line is followed by CR LF: ["a","b"] gives "a\r\nb\r\n", and no lines give an empty
    // text.
    QString text;
    for (const QString& line : lines)
        text += line + QLatin1String("\r\n");
    return text;
}

QStringList splitLines(const QString& text)
{
    // For example, "a\r\nb\nc" gives ["a","b","c"], "a\r\r\nb" gives ["a","","b"], "\n" gives
    // [""], and "" gives no lines.
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines << text.mid(start, i - start);
        // A CR directly followed by LF counts as one break.
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    // Text after the last break becomes a final line; a text ending in a break has start equal to
    // its size and adds nothing.
    if (start < text.size())
        lines << text.mid(start);
    return lines;
}

}
