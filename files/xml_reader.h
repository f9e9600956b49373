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
    size_t Length() const { return m_Nodes.size(); }
    bool Empty() const { return m_Nodes.empty(); }
    // Text of element i (all its character data), trimmed, in Shift-JIS; empty when i is out of
    // range or the text has a character Shift-JIS cannot carry.
    std::string Text(size_t i) const;

private:
    friend class CXmlReader;
    std::shared_ptr<_xmlDoc> m_Doc;
    std::vector<_xmlNode*> m_Nodes;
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
    // Calls `each` with the name of every kind of element the document holds, in no order.
    template <typename Each>
    void ForEachElementName(Each each) const {
        for (const auto& entry : m_Elements) each(std::string_view(entry.first));
    }

    const std::string& Path() const { return m_Path; }
    // Set only when the parser itself could not be set up.
    int32_t ErrorCode() const { return m_ErrorCode; }
    const std::string& ErrorSource() const { return m_ErrorSource; }
    const std::string& ErrorMessage() const { return m_ErrorMessage; }
    // Why the last Load failed (for diagnostics; never shown to the user).
    const std::string& ParseError() const { return m_ParseError; }

private:
    std::string m_Path;
    std::shared_ptr<_xmlDoc> m_Doc;
    std::unordered_map<std::string, std::vector<_xmlNode*>> m_Elements;
    int32_t m_ErrorCode = 0;
    std::string m_ErrorSource;
    std::string m_ErrorMessage;
    std::string m_ParseError;
};
