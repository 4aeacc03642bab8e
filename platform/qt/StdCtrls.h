#pragma once

#include "Form.h"

#include <functional>
#include <string>

class QLabel;
class QPushButton;

// A text of fixed size on a background of its own, drawn also while it is empty.
class TLabel : public TControl {
public:
    explicit TLabel(TForm& owner);
    std::string Caption() const;
    void SetCaption(const std::string& caption);
    void SetColor(TColor color);
    QLabel* Label() const;
};

class TButton : public TControl {
public:
    explicit TButton(TForm& owner);
    void SetCaption(const std::string& caption);
    QPushButton* Button() const;

    std::function<void()> OnClick;
};

// A picture drawn from its top-left corner at its own size, never stretched.
class TImage : public TControl {
public:
    explicit TImage(TForm& owner);
    // A picture from the program's resources, such as ":/till/banner.png".
    void LoadPicture(const std::string& resource);
    QLabel* Label() const;
};
