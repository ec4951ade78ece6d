#pragma once

#include <QFrame>
#include <QString>

namespace lintora::engine {

// A panel drawn like the platform's panels: an outer and an inner bevel of one pixel each
// (none, lowered or raised) and a caption centred in it. It paints no background of its own,
// so it shows its parent's colour.
class BevelPanel : public QFrame {
    Q_OBJECT
public:
    enum Bevel { None, Lowered, Raised };

    explicit BevelPanel(QWidget* parent = nullptr);

    void setBevels(Bevel outer, Bevel inner);
    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Bevel m_outer = None;
    Bevel m_inner = None;
    QString m_caption;
};

}
