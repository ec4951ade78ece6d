#pragma once

#include "engine/controls/imagelist.h"
#include "engine/indicators/indicatorframe.h"

#include <QPointer>

// A lamp: shows one image of an image list over its picture, and while EnabledSVD is on blinks
// between images 0 and 1 at each tick of its timer (which starts stopped, 1000 ms).
class TSvetoDiod : public lintora::engine::IndicatorFrame {
    Q_OBJECT
    Q_PROPERTY(int IndexImage READ GetIndexImage WRITE SetIndexImage)
    Q_PROPERTY(bool EnabledSVD READ GetEnabledSVD WRITE SetEnabledSVD)
    Q_PROPERTY(bool EnabledTimer READ GetEnabledTimer WRITE SetEnabledTimer)
    Q_PROPERTY(int IntervalTimer READ GetIntervalTimer WRITE SetIntervalTimer)
public:
    explicit TSvetoDiod(QWidget* parent = nullptr);

    // Source of the lamp images (not owned). Setting one copies image IndexImage from it.
    TImageList* GetImageList() const { return m_imageList; }
    void SetImageList(TImageList* list);
    // Image shown (0 in a new control); copied from the image list when one is set. An index
    // outside the list shows no image.
    int GetIndexImage() const { return m_indexImage; }
    void SetIndexImage(int index);
    // Blinking switch: IndexImage := 1 when switched on, 0 when off.
    bool GetEnabledSVD() const { return m_enabledSVD; }
    void SetEnabledSVD(bool on);

    // The lamp image currently held.
    const QImage& lampImage() const { return m_lampImage; }

    // One blink step: the next of images 0 and 1 while EnabledSVD is on, else image 0.
    void TimerTick() override;
    void render(QPainter& p) override;

private:
    void takeImage();

    QPointer<TImageList> m_imageList;
    int m_indexImage = 0;
    bool m_enabledSVD = false;
    QImage m_lampImage;
};
