// Strict JSON text (RFC 8259, a UTF-8 byte-order mark skipped) parsed straight from a buffer into
// the JSON library's SAX events: the library's own lexer reads one character at a time through
// an input adapter and spends more time on a large document than everything done with it after.
// It accepts exactly the texts the library's strict parser accepts and reports the same values.
#pragma once

#include <charconv>           // std::from_chars
#include <cmath>              // std::isfinite
#include <cstdlib>            // std::strtod
#include <string>             // unescaped strings, number tokens
#include <string_view>        // the text
#include <vector>             // open containers

#include <nlohmann/json.hpp>  // the SAX event types

namespace json_text {

using Json = nlohmann::json;

template <class Sax>
class Parser
{
public:
    Parser(std::string_view text, Sax& sax) : p_(text.data()), end_(text.data() + text.size()), sax_(sax) {}

    // True when the whole text is one value and the handler accepted every event.
    bool run()
    {
        if (end_ - p_ >= 1 && static_cast<unsigned char>(*p_) == 0xEF) {
            if (end_ - p_ < 3 || static_cast<unsigned char>(p_[1]) != 0xBB || static_cast<unsigned char>(p_[2]) != 0xBF)
                return fail();
            p_ += 3;
        }
        if (!value())
            return false;
        skipSpace();
        return p_ == end_ || fail();
    }

private:
    // Syntax errors carry no detail: the readers report one message for any of them.
    static bool fail() { return false; }

    void skipSpace()
    {
        while (p_ != end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r'))
            ++p_;
    }

    bool literal(std::string_view word)
    {
        if (static_cast<std::size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word)
            return false;
        p_ += word.size();
        return true;
    }

    // Containers nest through an explicit stack so that depth costs no native stack; the handler
    // bounds it.
    bool value()
    {
        std::string scratch;
        std::vector<bool> inObject;  // the open containers, innermost last
        for (;;) {
            skipSpace();
            if (p_ == end_)
                return fail();
            switch (*p_) {
            case '{':
            case '[': {
                const bool object = *p_ == '{';
                ++p_;
                constexpr auto kNoCount = static_cast<std::size_t>(-1);
                if (!(object ? sax_.start_object(kNoCount) : sax_.start_array(kNoCount)))
                    return false;
                skipSpace();
                if (p_ != end_ && *p_ == (object ? '}' : ']')) {
                    ++p_;
                    if (!(object ? sax_.end_object() : sax_.end_array()))
                        return false;
                    break;
                }
                inObject.push_back(object);
                if (object && !memberKey(scratch))
                    return false;
                continue;  // the first member's value or the first element
            }
            case '"':
                ++p_;
                if (!string(scratch) || !sax_.string(scratch))
                    return false;
                break;
            case 't':
            case 'f': {
                const bool truth = *p_ == 't';
                if (!literal(truth ? "true" : "false"))
                    return fail();
                if (!sax_.boolean(truth))
                    return false;
                break;
            }
            case 'n':
                if (!literal("null"))
                    return fail();
                if (!sax_.null())
                    return false;
                break;
            default:
                if (!number(scratch))
                    return false;
                break;
            }
            // A value is complete: close containers until one continues.
            for (;;) {
                if (inObject.empty())
                    return true;
                skipSpace();
                if (p_ == end_)
                    return fail();
                if (*p_ == ',') {
                    ++p_;
                    if (inObject.back() && !memberKey(scratch))
                        return false;
                    break;  // the next value
                }
                const char close = inObject.back() ? '}' : ']';
                if (*p_ != close)
                    return fail();
                ++p_;
                inObject.pop_back();
                if (!(close == '}' ? sax_.end_object() : sax_.end_array()))
                    return false;
            }
        }
    }

    // `"name" :` of an object member, handed to the handler.
    bool memberKey(std::string& scratch)
    {
        skipSpace();
        if (p_ == end_ || *p_ != '"')
            return fail();
        ++p_;
        if (!string(scratch))
            return false;
        skipSpace();
        if (p_ == end_ || *p_ != ':')
            return fail();
        ++p_;
        return sax_.key(scratch);
    }

    bool hex4(unsigned& out)
    {
        if (end_ - p_ < 4)
            return false;
        const auto [ptr, ec] = std::from_chars(p_, p_ + 4, out, 16);
        if (ec != std::errc() || ptr != p_ + 4)
            return false;
        p_ += 4;
        return true;
    }

    static void appendUtf8(std::string& out, unsigned cp)
    {
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }

    // Continuation bytes of one UTF-8 sequence: the first in [lo, hi], the others 80..BF.
    bool continuation(int count, unsigned char lo, unsigned char hi)
    {
        if (end_ - p_ < count)
            return false;
        for (int k = 0; k < count; ++k) {
            const auto c = static_cast<unsigned char>(p_[k]);
            if (c < (k == 0 ? lo : 0x80) || c > (k == 0 ? hi : 0xBF))
                return false;
        }
        p_ += count;
        return true;
    }

    // The rest of a string after its opening quote, unescaped into `out`; well-formed UTF-8 only
    // (RFC 3629), no control characters, surrogate escapes only in pairs.
    bool string(std::string& out)
    {
        out.clear();
        for (;;) {
            const char* run = p_;
            while (p_ != end_) {
                const auto c = static_cast<unsigned char>(*p_);
                if (c < 0x20 || c == '"' || c == '\\' || c >= 0x80)
                    break;
                ++p_;
            }
            out.append(run, p_);
            if (p_ == end_)
                return fail();
            const auto c = static_cast<unsigned char>(*p_);
            const char* start = p_;
            ++p_;
            if (c == '"')
                return true;
            if (c < 0x20)
                return fail();
            if (c == '\\') {
                if (p_ == end_)
                    return fail();
                const char e = *p_++;
                switch (e) {
                case '"': out.push_back('"'); break;
                case '\\': out.push_back('\\'); break;
                case '/': out.push_back('/'); break;
                case 'b': out.push_back('\b'); break;
                case 'f': out.push_back('\f'); break;
                case 'n': out.push_back('\n'); break;
                case 'r': out.push_back('\r'); break;
                case 't': out.push_back('\t'); break;
                case 'u': {
                    unsigned cp = 0;
                    if (!hex4(cp))
                        return fail();
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        unsigned low = 0;
                        if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u')
                            return fail();
                        p_ += 2;
                        if (!hex4(low) || low < 0xDC00 || low > 0xDFFF)
                            return fail();
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                        return fail();
                    }
                    appendUtf8(out, cp);
                    break;
                }
                default:
                    return fail();
                }
                continue;
            }
            bool ok = false;
            if (c >= 0xC2 && c <= 0xDF)
                ok = continuation(1, 0x80, 0xBF);
            else if (c == 0xE0)
                ok = continuation(2, 0xA0, 0xBF);
            else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF)
                ok = continuation(2, 0x80, 0xBF);
            else if (c == 0xED)
                ok = continuation(2, 0x80, 0x9F);
            else if (c == 0xF0)
                ok = continuation(3, 0x90, 0xBF);
            else if (c >= 0xF1 && c <= 0xF3)
                ok = continuation(3, 0x80, 0xBF);
            else if (c == 0xF4)
                ok = continuation(3, 0x80, 0x8F);
            if (!ok)
                return fail();
            out.append(start, p_);
        }
    }

    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    // A number as the library types it: an integer without fraction or exponent that fits 64
    // bits is unsigned (no sign) or signed (a minus); everything else is a double, and one that
    // overflows to infinity is refused.
    bool number(std::string& token)
    {
        const char* start = p_;
        const char* q = p_;
        bool integer = true;
        const bool negative = q != end_ && *q == '-';
        if (negative)
            ++q;
        if (q == end_ || !isDigit(*q))
            return fail();
        if (*q == '0')
            ++q;
        else
            while (q != end_ && isDigit(*q))
                ++q;
        if (q != end_ && *q == '.') {
            integer = false;
            ++q;
            if (q == end_ || !isDigit(*q))
                return fail();
            while (q != end_ && isDigit(*q))
                ++q;
        }
        if (q != end_ && (*q == 'e' || *q == 'E')) {
            integer = false;
            ++q;
            if (q != end_ && (*q == '+' || *q == '-'))
                ++q;
            if (q == end_ || !isDigit(*q))
                return fail();
            while (q != end_ && isDigit(*q))
                ++q;
        }
        p_ = q;
        token.assign(start, q);
        if (integer) {
            if (negative) {
                Json::number_integer_t v = 0;
                const auto [ptr, ec] = std::from_chars(token.data(), token.data() + token.size(), v);
                if (ec == std::errc() && ptr == token.data() + token.size())
                    return sax_.number_integer(v);
            } else {
                Json::number_unsigned_t v = 0;
                const auto [ptr, ec] = std::from_chars(token.data(), token.data() + token.size(), v);
                if (ec == std::errc() && ptr == token.data() + token.size())
                    return sax_.number_unsigned(v);
            }
        }
        double v = 0;
        const auto [ptr, ec] = std::from_chars(token.data(), token.data() + token.size(), v);
        if (ec == std::errc::result_out_of_range)
            v = std::strtod(token.c_str(), nullptr);  // underflow keeps strtod's value; overflow is infinite
        else if (ec != std::errc() || ptr != token.data() + token.size())
            return fail();
        if (!std::isfinite(v))
            return fail();
        return sax_.number_float(v, token);
    }

    const char* p_;
    const char* end_;
    Sax& sax_;
};

}  // namespace json_text

// Parses `text` into `sax`'s events; false on a syntax error or when the handler stops.
template <class Sax>
bool parseJsonText(std::string_view text, Sax& sax)
{
    return json_text::Parser<Sax>(text, sax).run();
}
