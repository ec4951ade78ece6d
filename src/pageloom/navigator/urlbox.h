#pragma once

#include <QComboBox>

// The navigator's address box: an editable combo box with auto-completion and 15 rows dropped
// down. A class of its own, so window translation passes it by and addresses are never
// translated. Enter in its edit field raises enterPressed (the list takes no entry from it);
// choosing an entry of the dropped-down list raises QComboBox::activated.
class TUrlBox : public QComboBox {
    Q_OBJECT
public:
    explicit TUrlBox(QWidget* parent = nullptr);

signals:
    void enterPressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
