#include "platform/ui/ImageList.h"

#include <QImageReader>
#include <QPainter>

#include "platform/vb/RuntimeError.h"

namespace platform::ui {

void ImageList::Add(const std::string& key, QImage picture) {
  if (pictures_.count(key) != 0) vb::Raise(kKeyNotUnique, "Key is not unique in collection");
  pictures_.emplace(key, std::move(picture));
  order_.push_back(key);
}

bool ImageList::AddFile(const std::string& key, const QString& path) {
  // Only the header is read here.
  QImageReader reader(path);
  if (!reader.canRead() || !reader.size().isValid()) return false;
  Add(key, QImage());
  files_.emplace(key, path);
  return true;
}

bool ImageList::Contains(const std::string& key) const { return pictures_.count(key) != 0; }

const QImage& ImageList::Picture(const std::string& key) const {
  const auto found = pictures_.find(key);
  if (found == pictures_.end()) vb::Raise(kElementNotFound, "Element not found");
  if (const auto file = files_.find(key); file != files_.end()) {
    found->second.load(file->second);
    files_.erase(file);
  }
  return found->second;
}

QImage ImageList::Masked(const std::string& key) const {
  QImage picture = Picture(key).convertToFormat(QImage::Format_ARGB32);
  const QRgb mask = mask_.rgb() & RGB_MASK;
  for (int y = 0; y < picture.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
    for (int x = 0; x < picture.width(); ++x) {
      if ((line[x] & RGB_MASK) == mask) line[x] = 0;
    }
  }
  return picture;
}

QImage ImageList::Overlay(const std::string& baseKey, const std::string& overlayKey) const {
  QImage result = Picture(baseKey).convertToFormat(QImage::Format_ARGB32);
  const QImage over = Masked(overlayKey);
  QPainter painter(&result);
  painter.drawImage(QPointF(0, 0), over);
  painter.end();
  return result;
}

void ImageList::Draw(QPainter& painter, QPointF at, const std::string& key) const {
  painter.drawImage(at, Masked(key));
}

}  // namespace platform::ui
