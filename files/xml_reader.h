// Reading of the XML documents the system exchanges: the data files and the main unit's answers.
// A document is read whole, decoded as code page 932 whatever its declaration names, and its
// elements are found by tag name. Element texts come back as Shift-JIS bytes with the white space
// at both ends removed and every line end as "\n".
//
// Nothing beyond the document itself is ever loaded: no DTD, no external entity, no network.
// A document with a DOCTYPE is refused, as is one larger than kXmlReaderMaxBytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct _xmlDoc;
struct _xmlNode;

inline constexpr size_t kXmlReaderMaxBytes = size_t(16) << 20;

// The elements of one tag name in document order. Keeps the document alive.
class XmlNodeList {
public:
    XmlNodeList() = default;
    size_t Length() const { return nodes_.size(); }
    bool Empty() const { return nodes_.empty(); }
    // Text of element i (all its character data), trimmed, in Shift-JIS; empty when i is out of
    // range or the text has a character Shift-JIS cannot carry.
    std::string Text(size_t i) const;

private:
    friend class CXmlReader;
    std::shared_ptr<_xmlDoc> doc_;
    std::vector<_xmlNode*> nodes_;
};

class CXmlReader {
public:
    CXmlReader() = default;
    virtual ~CXmlReader();
    CXmlReader(const CXmlReader&) = delete;
    CXmlReader& operator=(const CXmlReader&) = delete;

    // 1 when the file was read and is a well-formed document, else 0.
    int Load(const std::string& path);
    // The same for bytes already in memory.
    int LoadBytes(std::string_view bytes);

    // Every element named `name` in document order; an empty list when there is none or nothing
    // is loaded.
    XmlNodeList GetElementsByTagName(const char* name) const;

    const std::string& Path() const { return path_; }
    // Set only when the parser itself could not be set up.
    int32_t ErrorCode() const { return errorCode_; }
    const std::string& ErrorSource() const { return errorSource_; }
    const std::string& ErrorMessage() const { return errorMessage_; }
    // Why the last Load failed (for diagnostics; never shown to the user).
    const std::string& ParseError() const { return parseError_; }

private:
    std::string path_;
    std::shared_ptr<_xmlDoc> doc_;
    std::unordered_map<std::string, std::vector<_xmlNode*>> elements_;
    int32_t errorCode_ = 0;
    std::string errorSource_;
    std::string errorMessage_;
    std::string parseError_;
};
