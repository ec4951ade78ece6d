/*
 * Keeps images at one fixed size and pixel format, and hands out copies of them by index.
 */
#include "engine/controls/imagelist.h"

TImageList::TImageList(QSize size, QObject* parent)
    : QObject(parent)
    , m_size(size)
{
}

int TImageList::Add(const QImage& image)
{
    // QImage::scaled uses the default IgnoreAspectRatio here, so an image of another size is
    // stretched to fit.
    QImage copy = image.size() == m_size ? image : image.scaled(m_size);
    m_images.push_back(copy.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    return GetCount() - 1;
}

QImage TImageList::GetImage(int index) const
{
    if (index < 0 || index >= GetCount())
        return {};
    return m_images[static_cast<size_t>(index)];
}
