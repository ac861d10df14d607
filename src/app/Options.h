#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// The UCI options: one row per option, announced after "id" in table order and set by
// "setoption name NAME [value VALUE]" (names and the words name and value in any case).
class Options {
public:
    enum Type { CHECK, SPIN, BUTTON };
    struct Option {
        const char* name;
        Type type;
        int defaultValue;  // check: 0 false, 1 true
        int min, max;      // spin only
        // Puts the value in force (within min and max; 0 or 1 for a check; 0 for a button).
        void (*apply)(int value, std::ostream& out);
    };
    static const std::vector<Option>& table();

    // The "option name ..." lines.
    static void announce(std::ostream& out);
    // A whole setoption line.
    static void set(const std::string& line, std::ostream& out);
    // The row and value text a setoption line names (nullptr for no row); value is empty without one.
    // name, when given, receives the name as the line writes it.
    static const Option* find(const std::string& line, std::string& value, std::string* name = nullptr);
    // The value text as the row's type reads it: true or false for a check, a number taken into
    // min..max for a spin.
    static int valueOf(const Option& option, const std::string& text);
};
