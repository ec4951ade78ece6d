#pragma once

#include <QImage>
#include <QObject>
#include <QSize>

#include <vector>

// A list of images of one size, addressed by index from 0; the source of button glyphs and
// lamp images.
class TImageList : public QObject {
    Q_OBJECT
public:
    explicit TImageList(QSize size, QObject* parent = nullptr);

    int GetWidth() const { return m_size.width(); }
    int GetHeight() const { return m_size.height(); }
    int GetCount() const { return static_cast<int>(m_images.size()); }

    // Appends a copy of image, scaled to the list's size when it differs; returns its index.
    int Add(const QImage& image);
    // Image index, or a null image when index is outside 0..Count-1.
    QImage GetImage(int index) const;
    void Clear() { m_images.clear(); }

private:
    QSize m_size;
    std::vector<QImage> m_images;
};
