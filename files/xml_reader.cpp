/*
 * Reads code-page-932 XML documents through libxml2. A load converts the bytes to UTF-8 and
 * rejects any document type declaration. It then parses without network access and indexes every
 * element by name. Lookups by tag name return an XmlNodeList that shares ownership of the parsed
 * document, so its nodes stay valid after the reader loads another file. Each node's text comes
 * back trimmed and converted to code page 932.
 */
#include "files/xml_reader.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdio>
#include <optional>

#include "platform/atomic_file.h"
#include "platform/cp932.h"
#include "platform/text.h"

namespace {

bool IsAscii(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

// Code page 932 to UTF-8; ASCII is the same in both.
std::optional<std::string> ToUtf8(std::string_view bytes) {
    // Pure ASCII needs no conversion and so cannot fail.
    if (IsAscii(bytes)) return std::string(bytes);
    return platform::Cp932ToUtf8(bytes);
}

// Collects every element below `node` by name, in document order.
void IndexElements(xmlNode* node, std::unordered_map<std::string, std::vector<xmlNode*>>& index) {
    // Walks the siblings and descends into each element's children first, so every name's list is
    // in document order.
    for (xmlNode* n = node; n != nullptr; n = n->next) {
        if (n->type != XML_ELEMENT_NODE) continue;
        index[reinterpret_cast<const char*>(n->name)].push_back(n);
        if (n->children != nullptr) IndexElements(n->children, index);
    }
}

}  // namespace

std::string XmlNodeList::Text(size_t i) const {
    // An index past the list gives an empty text, as does a node without content.
    if (i >= m_Nodes.size()) return {};
    xmlChar* content = xmlNodeGetContent(m_Nodes[i]);
    if (content == nullptr) return {};
    const std::string_view utf8 = platform::Trim(reinterpret_cast<const char*>(content));
    std::string text =
        IsAscii(utf8) ? std::string(utf8) : platform::Utf8ToCp932(utf8).value_or(std::string());
    xmlFree(content);
    return text;
}

CXmlReader::~CXmlReader() = default;

int CXmlReader::Load(const std::string& path) {
    m_Path = path;
    // Cleared before reading, so a failed load leaves no document from before.
    m_Doc.reset();
    m_Elements.clear();
    std::string bytes;
    if (!platform::ReadWholeFile(path, &bytes, kXmlReaderMaxBytes)) {
        m_ParseError = "cannot read the file, or it is too large";
        return 0;
    }
    return LoadBytes(bytes);
}

int CXmlReader::LoadBytes(std::string_view bytes) {
    m_Doc.reset();
    m_Elements.clear();
    if (bytes.size() > kXmlReaderMaxBytes) {
        m_ParseError = "document too large";
        return 0;
    }
    // The declaration's name is not trusted: the files are code page 932, in which 0x5C is the
    // backslash and the vendor rows exist.
    const std::optional<std::string> utf8 = ToUtf8(bytes);
    if (!utf8) {
        m_ParseError = "not Shift-JIS text";
        return 0;
    }
    // A plain text search: the words anywhere, even inside a comment or an element's text, reject
    // the document.
    if (utf8->find("<!DOCTYPE") != std::string::npos) {
        m_ParseError = "a document type declaration is not accepted";
        return 0;
    }
    xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
    if (ctxt == nullptr) {
        m_ErrorCode = -1;
        m_ErrorSource = "libxml2";
        m_ErrorMessage = "cannot create the parser";
        m_ParseError = m_ErrorMessage;
        return 0;
    }
    // The declared encoding is ignored, since the bytes are UTF-8 after the conversion; no
    // resource is fetched over the network, and errors and warnings are not printed.
    constexpr int kOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_IGNORE_ENC;
    xmlDoc* doc =
        xmlCtxtReadMemory(ctxt, utf8->data(), static_cast<int>(utf8->size()), nullptr, "UTF-8", kOptions);
    // The subset check catches a declaration the text search missed; the parser then may have
    // recorded no error.
    if (doc == nullptr || !ctxt->wellFormed || doc->intSubset != nullptr || doc->extSubset != nullptr) {
        const xmlError* error = xmlCtxtGetLastError(ctxt);
        char diagnostic[256];
        // Without a recorded error the code and line are 0 and the message names the document type
        // declaration.
        std::snprintf(diagnostic, sizeof diagnostic, "ErrorCode=%05d %s(line %d)", error ? error->code : 0,
                      error && error->message ? error->message : "document type declaration",
                      error ? error->line : 0);
        m_ParseError = diagnostic;
        if (doc != nullptr) xmlFreeDoc(doc);
        xmlFreeParserCtxt(ctxt);
        return 0;
    }
    xmlFreeParserCtxt(ctxt);
    // Freed with xmlFreeDoc when the reader and the last node list holding it are gone.
    m_Doc = std::shared_ptr<xmlDoc>(doc, xmlFreeDoc);
    IndexElements(xmlDocGetRootElement(doc), m_Elements);
    m_ParseError.clear();
    return 1;
}

XmlNodeList CXmlReader::GetElementsByTagName(const char* name) const {
    XmlNodeList list;
    if (!m_Doc || name == nullptr) return list;
    const auto it = m_Elements.find(name);
    if (it == m_Elements.end()) return list;
    list.m_Doc = m_Doc;
    // The list takes its own copy of the node pointers, in document order.
    list.m_Nodes = it->second;
    return list;
}
