#pragma once
// The old image list: pictures by text key, a mask colour, and the overlay of
// one picture drawn over another with the overlay's mask-colour pixels left
// transparent. A key the list does not hold is run-time error 35601.
#include <QColor>
#include <QImage>
#include <QPointF>
#include <QString>
#include <map>
#include <string>
#include <vector>

class QPainter;

namespace platform::ui {

constexpr int kElementNotFound = 35601;
constexpr int kKeyNotUnique = 35602;

class ImageList {
 public:
  // A key already held is error 35602, as in the old collection.
  void Add(const std::string& key, QImage picture);
  // A picture file under key; false (and nothing added) when the file is
  // not a picture that can be read. The file is decoded when its picture is
  // first asked for: a program's start-up adds dozens it may never show.
  bool AddFile(const std::string& key, const QString& path);

  bool Contains(const std::string& key) const;
  int Count() const { return static_cast<int>(order_.size()); }
  const std::vector<std::string>& Keys() const { return order_; }

  // The picture as stored (decoded now for a file not asked for yet).
  const QImage& Picture(const std::string& key) const;
  // The picture with its mask-colour pixels made transparent.
  QImage Masked(const std::string& key) const;
  // baseKey's picture with overlayKey's masked picture drawn over it.
  QImage Overlay(const std::string& baseKey, const std::string& overlayKey) const;
  // Paints key's masked picture at its own size with its top left at `at`.
  void Draw(QPainter& painter, QPointF at, const std::string& key) const;

  // The old default mask colour is light grey (C0C0C0).
  QColor MaskColor() const { return mask_; }
  void SetMaskColor(QColor colour) { mask_ = colour; }

 private:
  mutable std::map<std::string, QImage> pictures_;
  mutable std::map<std::string, QString> files_;  // added files not decoded yet
  std::vector<std::string> order_;
  QColor mask_{0xC0, 0xC0, 0xC0};
};

}  // namespace platform::ui
