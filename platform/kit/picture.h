#pragma once
// The picture control: shows a picture at its top-left corner, loaded at once.

#include <QLabel>
#include <QString>

namespace curvix::kit
{

class Picture : public QLabel
{
    Q_OBJECT
  public:
    explicit Picture(QWidget* parent = nullptr);

    /// \brief "Picture": a resource name (see resourcePath) or a picture file's name. The picture is
    /// read at once, so the file may be deleted afterwards. False (picture emptied) when unreadable.
    bool setPicture(const QString& nameOrFile);
    QString picture() const { return name_; }

  private:
    QString name_;
};

/// \brief Loads a picture by resource name first, then as a file; a null pixmap when neither works.
QPixmap loadPicture(const QString& nameOrFile);

} // namespace curvix::kit
