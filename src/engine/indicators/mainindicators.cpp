/*
 * Builds the indicator controls of a reading window, with fixed geometry, colours and hints.
 * createPanelShowSpeed1 nests three white container panels in the main panel and fills them, using
 * cell for the header and number cells, with the speed, volume and time indicators. It links each
 * number cell to its indicator and, last, links the indicators to the main panel, whose setters
 * forward to them from then on. createValueSpeed1 sizes the chooser before it draws the picture
 * and sets the rows. createSvetoDiod1 gives the lamp its image list and starts its timer.
 */
#include "engine/indicators/mainindicators.h"

#include "engine/indicators/indicatorpictures.h"
#include "platform/color.h"

namespace lintora::engine {

namespace {
using platform::RGBColor;

constexpr TColor kWhite = RGBColor(255, 255, 255);
constexpr TColor kBlue = 16744448;        // RGB(0, 128, 255)
constexpr TColor kCellOff = 15987699;     // RGB(243, 243, 243)
constexpr TColor kBarOff = 15000804;      // RGB(228, 228, 228)
constexpr TColor kHeaderBack = 8404992;   // RGB(0, 64, 128)
constexpr TColor kNumberBack = 15724527;  // RGB(239, 239, 239)
constexpr TColor kYellow = RGBColor(255, 255, 0);

// Tahoma of height -11; where Tahoma is not installed, a sans face of close widths, so that the
// cell texts fit their cells.
QFont cellFont()
{
    // setPixelSize fixes the height in pixels rather than in points, so the text size does not
    // follow the screen's DPI.
    QFont f(QStringLiteral("Tahoma"));
    f.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans")});
    f.setPixelSize(11);
    return f;
}

TPanelShowSpeed* container(TPanelShowSpeed* parent, const char* name, QRect geometry)
{
    auto* panel = new TPanelShowSpeed(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setGeometry(geometry);
    panel->SetColor(kWhite);
    return panel;
}

// Header cells get the header background with yellow text, and number cells the number background
// with blue text. With On false, only these off colours are ever drawn.
TLqzLabel* cell(QWidget* parent, const char* name, QRect geometry, bool header, const char* text)
{
    auto* label = new TLqzLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(geometry);
    label->setFont(cellFont());
    label->SetOn(false);
    label->SetColorOff(header ? kHeaderBack : kNumberBack);
    label->SetColorFontOff(header ? kYellow : kBlue);
    label->SetText(QString::fromUtf8(text));
    return label;
}
}

TPanelShowSpeed* createPanelShowSpeed1(QWidget* parent, const platform::Clock& clock)
{
    auto* panel = new TPanelShowSpeed(parent);
    panel->setObjectName(QStringLiteral("PanelShowSpeed1"));
    panel->setFixedSize(120, 73);
    panel->SetColor(kWhite);
    // Hints are switched on before the controls exist: each keeps its own setting below.
    panel->SetAllShowHint(true);

    // Speed: header, column and number, in a 42 x 61 container at the left.
    TPanelShowSpeed* left = container(panel, "PanelShowSpeed2", QRect(2, 10, 42, 61));
    // Only the container holds the header cells, and it deletes them as its Qt children.
    cell(left, "LqzLabel1", QRect(1, 1, 40, 13), true, " зн/мин");
    auto* speed = new TSpeedIndicator(left, clock);
    speed->setObjectName(QStringLiteral("SpeedIndicator1"));
    speed->setGeometry(1, 14, 40, 32);
    speed->SetColor(kWhite);
    TLqzLabel* speedNumber = cell(left, "LqzLabel2", QRect(1, 46, 40, 14), false, "0");
    // Sets a window of 50 samples, 10 cells and 7500 for a full column. SetSpeedValue therefore
    // lights speed * 10 / 7500 cells; for example, 1500 characters per minute lights 2.
    speed->SetInertnost(50);
    speed->SetCountIndicator(10);
    speed->SetValueMax(7500);
    // Cells start at x 1 and are 38 wide and 2 high, one every 3 pixels. Cell i sits at y = 1 +
    // 3i, so the tenth spans 28..30, inside the 32-pixel height.
    speed->SetValueX(1);
    speed->SetValueY(1);
    speed->SetValueW(38);
    speed->SetValueDeltaH(2);
    speed->SetValueIntervalH(3);
    speed->SetColorOff(kCellOff);
    speed->SetColorOn(kBlue);
    // Each new speed is written into this number cell as text.
    speed->SetLqzLabel(speedNumber);
    const QString speedHint = QString::fromUtf8("Скорость (знаков в минуту)");
    speed->SetHint(speedHint);
    speed->SetShowHint(true);
    speedNumber->SetHint(speedHint);
    speedNumber->SetShowHint(true);

    // Volume: header, number and bar in a 65 x 44 container at the right.
    TPanelShowSpeed* right = container(panel, "PanelShowSpeed3", QRect(53, 10, 65, 44));
    cell(right, "LqzLabel3", QRect(1, 1, 63, 14), true, "Объем");
    TLqzLabel* volumeNumber = cell(right, "LqzLabel4", QRect(1, 15, 63, 14), false, "0");
    volumeNumber->SetHint(QString::fromUtf8("Объем прочитанного текста (знаков)"));
    volumeNumber->SetShowHint(true);
    auto* line = new TLineIndicator(right);
    line->setObjectName(QStringLiteral("LineIndicator1"));
    line->setGeometry(1, 29, 63, 14);
    line->setFont(cellFont());
    line->SetColorOff(kBarOff);
    line->SetColorOn(kBlue);
    line->SetColorFontOff(kBlue);
    line->SetColorFontOn(kWhite);
    line->SetLqzLabel(volumeNumber);
    line->SetHint(QString::fromUtf8("Объем прочитанного текста (%)"));
    line->SetShowHint(true);

    // Reading time in a 65 x 17 container below the volume.
    TPanelShowSpeed* bottom = container(panel, "PanelShowSpeed4", QRect(53, 55, 65, 17));
    auto* time = new TLqzTimerIndicator(bottom, clock);
    time->setObjectName(QStringLiteral("LqzTimerIndicator1"));
    time->setGeometry(1, 1, 63, 15);
    time->setFont(cellFont());
    time->SetEnabledTimer(true);
    // TimerTick adds the elapsed clock time, not a fixed step. This interval therefore only sets
    // how often the text refreshes and the event fires.
    time->SetIntervalTimer(1000);
    time->SetOn(false);
    time->SetColorOff(kBarOff);
    time->SetColorFontOff(kBlue);
    time->SetHint(QString::fromUtf8("Время чтения"));
    time->SetShowHint(false);

    // The panel's setters only store these pointers, and from here its properties forward to the
    // indicators. SetMaxSpeedValue also writes the 7500 into the panel's own copy.
    panel->SetLqzTimerIndicator(time);
    panel->SetLineIndicator(line);
    panel->SetSpeedIndicator(speed);
    panel->SetMaxSpeedValue(7500);
    return panel;
}

TValueSpeed* createValueSpeed1(QWidget* parent)
{
    auto* chooser = new TValueSpeed(parent);
    chooser->setObjectName(QStringLiteral("ValueSpeed1"));
    // The rows clamp against the chooser's size: it is sized first.
    chooser->setFixedSize(168, 21);
    // The picture is drawn at the chooser's size, 168 x 21.
    chooser->SetPicture(drawSpeedScalePicture(chooser->size()));
    chooser->SetHint(QString::fromUtf8("Выбор скорости чтения"));
    chooser->SetShowHint(true);
    chooser->SetMax(401);

    // Row 1 has six 5 x 7 elements, 30 apart, black, with red AElement colours. Row 2 has 25
    // elements of 2 x 2, 6 apart, grey, with yellow AElement colours.
    TSizesIndicatori* row1 = chooser->GetSizesIndicatori1();
    row1->SetVPosition(1);
    row1->SetHPosition(6);
    row1->SetElementHeight(7);
    row1->SetElementWidth(5);
    row1->SetElementCount(6);
    row1->SetElementInterval(30);
    row1->SetElementPColor(RGBColor(0, 0, 0));
    row1->SetElementBColor(RGBColor(0, 0, 0));
    row1->SetAElementPColor(RGBColor(255, 0, 0));
    row1->SetAElementBColor(RGBColor(255, 0, 0));

    TSizesIndicatori* row2 = chooser->GetSizesIndicatori2();
    row2->SetVPosition(5);
    row2->SetHPosition(7);
    row2->SetElementHeight(2);
    row2->SetElementWidth(2);
    row2->SetElementCount(25);
    row2->SetElementInterval(6);
    row2->SetElementPColor(RGBColor(128, 128, 128));
    row2->SetElementBColor(RGBColor(128, 128, 128));
    row2->SetAElementPColor(RGBColor(255, 255, 0));
    row2->SetAElementBColor(RGBColor(255, 255, 0));
    return chooser;
}

TSvetoDiod* createSvetoDiod1(QWidget* parent, TImageList* images)
{
    auto* lamp = new TSvetoDiod(parent);
    lamp->setObjectName(QStringLiteral("SvetoDiod1"));
    lamp->setFixedSize(kLampSize);
    // A list created here has the lamp as its parent, so it is deleted along with the lamp.
    lamp->SetImageList(images ? images : createLampImageList(lamp));
    lamp->SetIntervalTimer(1000);
    lamp->SetEnabledTimer(true);
    return lamp;
}

}
