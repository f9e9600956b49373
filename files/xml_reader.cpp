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
    if (IsAscii(bytes)) return std::string(bytes);
    return platform::Cp932ToUtf8(bytes);
}


// Collects every element below `node` by name, in document order.
void IndexElements(xmlNode* node, std::unordered_map<std::string, std::vector<xmlNode*>>& index) {
    for (xmlNode* n = node; n != nullptr; n = n->next) {
        if (n->type != XML_ELEMENT_NODE) continue;
        index[reinterpret_cast<const char*>(n->name)].push_back(n);
        if (n->children != nullptr) IndexElements(n->children, index);
    }
}

}  // namespace

std::string XmlNodeList::Text(size_t i) const {
    if (i >= nodes_.size()) return {};
    xmlChar* content = xmlNodeGetContent(nodes_[i]);
    if (content == nullptr) return {};
    const std::string_view utf8 = platform::Trim(reinterpret_cast<const char*>(content));
    std::string text = IsAscii(utf8) ? std::string(utf8) : platform::Utf8ToCp932(utf8).value_or(std::string());
    xmlFree(content);
    return text;
}

CXmlReader::~CXmlReader() = default;

int CXmlReader::Load(const std::string& path) {
    path_ = path;
    doc_.reset();
    elements_.clear();
    std::string bytes;
    if (!platform::ReadWholeFile(path, &bytes, kXmlReaderMaxBytes)) {
        parseError_ = "cannot read the file, or it is too large";
        return 0;
    }
    return LoadBytes(bytes);
}

int CXmlReader::LoadBytes(std::string_view bytes) {
    doc_.reset();
    elements_.clear();
    if (bytes.size() > kXmlReaderMaxBytes) {
        parseError_ = "document too large";
        return 0;
    }
    // The declaration's name is not trusted: the files are code page 932, in which 0x5C is the
    // backslash and the vendor rows exist.
    const std::optional<std::string> utf8 = ToUtf8(bytes);
    if (!utf8) {
        parseError_ = "not Shift-JIS text";
        return 0;
    }
    if (utf8->find("<!DOCTYPE") != std::string::npos) {
        parseError_ = "a document type declaration is not accepted";
        return 0;
    }
    xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
    if (ctxt == nullptr) {
        errorCode_ = -1;
        errorSource_ = "libxml2";
        errorMessage_ = "cannot create the parser";
        parseError_ = errorMessage_;
        return 0;
    }
    constexpr int kOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_IGNORE_ENC;
    xmlDoc* doc = xmlCtxtReadMemory(ctxt, utf8->data(), static_cast<int>(utf8->size()), nullptr, "UTF-8", kOptions);
    if (doc == nullptr || !ctxt->wellFormed || doc->intSubset != nullptr || doc->extSubset != nullptr) {
        const xmlError* error = xmlCtxtGetLastError(ctxt);
        char diagnostic[256];
        std::snprintf(diagnostic, sizeof diagnostic, "ErrorCode=%05d %s(line %d)", error ? error->code : 0,
                      error && error->message ? error->message : "document type declaration", error ? error->line : 0);
        parseError_ = diagnostic;
        if (doc != nullptr) xmlFreeDoc(doc);
        xmlFreeParserCtxt(ctxt);
        return 0;
    }
    xmlFreeParserCtxt(ctxt);
    doc_ = std::shared_ptr<xmlDoc>(doc, xmlFreeDoc);
    IndexElements(xmlDocGetRootElement(doc), elements_);
    parseError_.clear();
    return 1;
}

XmlNodeList CXmlReader::GetElementsByTagName(const char* name) const {
    XmlNodeList list;
    if (!doc_ || name == nullptr) return list;
    const auto it = elements_.find(name);
    if (it == elements_.end()) return list;
    list.doc_ = doc_;
    list.nodes_ = it->second;
    return list;
}
