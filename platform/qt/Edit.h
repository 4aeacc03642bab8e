#pragma once

#include "Form.h"

#include <functional>
#include <string>
#include <string_view>

class QLineEdit;

// A one-line entry field whose change event also runs for the program's own changes.
class TEdit : public TControl {
public:
    explicit TEdit(TForm& owner);

    std::string Text() const;
    // Setting the text it already has is no change. A change runs OnChange at once, nested.
    void SetText(const std::string& text);
    void SetMaxLength(int length);
    // Lays the characters out once in the field's font, so that the first text typed with
    // them does not wait for their glyphs to be loaded; nothing is shown or changed.
    void PrepareGlyphs(std::string_view characters) const;
    QLineEdit* LineEdit() const;

    std::function<void()> OnChange;
};
