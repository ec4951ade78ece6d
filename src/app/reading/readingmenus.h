#pragma once

class QObject;

namespace lintora::app {

class ReadingController;

// The display panel's menu as it opens: the bookmark items follow the open text and the panel.
// The items are found by name among owner's children.
void enableBookmarkItems(const ReadingController& c, const QObject& owner);
// The text menu as it opens: "Закладки" checked while the bookmark panel shows; it, "Поиск" and
// "Копировать в личную папку" enabled while a text is open.
void enableTextItems(const ReadingController& c, const QObject& owner);

}
