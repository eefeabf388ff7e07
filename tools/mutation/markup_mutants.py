"""The page's operators for its files other than scripts: the HTML (an
attribute dropped, an element dropped, a path changed, the content policy
made wider), the web app manifest (a field or an entry dropped, a path
changed) and the style sheet (a declaration, its !important or a selector
dropped). Each gives text_mutants.SpanMutants of the lines it touches."""

import re

from text_mutants import as_mutants

# A relative path or URL: a file name with an extension, or folders.
_RELATIVE = re.compile(r"^(?:[\w@-][\w.@-]*/)*[\w@-][\w.@-]*\.[A-Za-z0-9]+(?:[?#].*)?$|^[\w@-][\w.@-]*/[\w./@-]*$")
_MEDIA_TYPE = re.compile(r"^(application|audio|font|image|model|text|video|multipart|message)/[\w.+-]+$")


def changed_paths(value):
    """A path's or URL's start changed as a developer might: a leading / added
    or dropped, ./ dropped (./ alone becomes /)."""
    if value == "./":
        return ["/"]
    if value.startswith("./"):
        return [value[2:]]
    if value.startswith("/") and not value.startswith("//") and len(value) > 1:
        return [value[1:]]
    if _RELATIVE.match(value) and ":" not in value and not _MEDIA_TYPE.match(value):
        return ["/" + value]
    return []


def _blank(text, pattern):
    """The text with the pattern's matches (comments) blanked, offsets kept."""
    return pattern.sub(lambda m: re.sub(r"[^\n]", " ", m.group()), text)


_HTML_COMMENT = re.compile(r"<!--.*?-->", re.S)
_TAG = re.compile(r"<([A-Za-z][\w-]*)((?:\s+[^\s=>]+(?:\s*=\s*(?:\"[^\"]*\"|'[^']*'|[^\s>]+))?)*)\s*/?>", re.S)
_ATTRIBUTE = re.compile(r"\s+([^\s=>]+)(?:\s*=\s*(\"[^\"]*\"|'[^']*'|[^\s>]+))?")
_PATH_ATTRIBUTES = {"href", "src", "action", "data", "poster"}
_DROPPABLE_ELEMENTS = {"script", "link", "meta"}


def _policy_spans(value, value_start):
    """A directive dropped, or a source added, in a Content-Security-Policy."""
    spans = []
    directives = [(m.start(), m.end()) for m in re.finditer(r"[^;]+", value) if m.group().strip()]
    for index, (start, end) in enumerate(directives):
        text = value[start:end]
        left = start + len(text) - len(text.lstrip())
        right = start + len(text.rstrip())
        if index + 1 < len(directives):
            following = directives[index + 1][0]
            following += len(value[following:]) - len(value[following:].lstrip())
            spans.append(("policy directive dropped", value_start + left, value_start + following, ""))
        elif index > 0:
            spans.append(("policy directive dropped", value_start + directives[index - 1][1],
                          value_start + right, ""))
        name = text.split()[0]
        source = " 'unsafe-inline'" if name in ("script-src", "default-src", "style-src") and \
            "'unsafe-inline'" not in text else " *"
        spans.append(("policy source added", value_start + right, value_start + right, source))
    return spans


def html_mutants(text, line_numbers=None):
    code = _blank(text, _HTML_COMMENT)
    spans = []
    for tag in _TAG.finditer(code):
        name = tag.group(1).lower()
        attributes = list(_ATTRIBUTE.finditer(tag.group(2)))
        offset = tag.start(2)
        values = {a.group(1).lower(): a.group(2) or "" for a in attributes}
        policy = values.get("http-equiv", "").strip("\"'").lower() == "content-security-policy"
        for attribute in attributes:
            attribute_name = attribute.group(1).lower()
            spans.append(("attribute dropped", offset + attribute.start(), offset + attribute.end(), ""))
            raw = attribute.group(2)
            if not raw:
                continue
            quoted = raw[0] in "\"'"
            value = raw[1:-1] if quoted else raw
            value_start = offset + attribute.start(2) + (1 if quoted else 0)
            if policy and attribute_name == "content":
                spans += _policy_spans(value, value_start)
            if attribute_name in _PATH_ATTRIBUTES:
                for changed in changed_paths(value):
                    spans.append(("path changed", value_start, value_start + len(value), changed))
        if name in _DROPPABLE_ELEMENTS:
            end = tag.end()
            if name == "script":
                close = code.find("</script>", end)
                if close < 0:
                    continue
                end = close + len("</script>")
            spans.append(("element dropped", tag.start(), end, ""))
    return as_mutants(text, spans, line_numbers)


class _Json:
    """A JSON text's values with their spans: (kind, start, end, children)
    with children [(key span or None, value)]."""

    def __init__(self, text):
        self.text = text
        self.at = 0

    def blank(self):
        while self.at < len(self.text) and self.text[self.at] in " \t\r\n":
            self.at += 1

    def value(self):
        self.blank()
        start = self.at
        c = self.text[self.at]
        if c in "{[":
            closing = "}" if c == "{" else "]"
            self.at += 1
            children = []
            self.blank()
            while self.text[self.at] != closing:
                key = None
                if c == "{":
                    key = self.value()
                    self.blank()
                    self.at += 1  # :
                children.append((key, self.value()))
                self.blank()
                if self.text[self.at] == ",":
                    self.at += 1
                    self.blank()
            self.at += 1
            return ("object" if c == "{" else "array", start, self.at, children)
        if c == '"':
            self.at += 1
            while self.text[self.at] != '"':
                self.at += 2 if self.text[self.at] == "\\" else 1
            self.at += 1
            return ("string", start, self.at, [])
        match = re.compile(r"[^\s,\]}]+").match(self.text, self.at)
        self.at = match.end()
        return ("literal", start, self.at, [])


def manifest_mutants(text, line_numbers=None):
    spans = []

    def walk(node):
        kind, start, end, children = node
        for index, (key, value) in enumerate(children):
            first = key[1] if key else value[1]
            if index + 1 < len(children):
                following = children[index + 1][0] or children[index + 1][1]
                spans.append(("field dropped" if key else "entry dropped", first, following[1], ""))
            elif index > 0:
                spans.append(("field dropped" if key else "entry dropped", children[index - 1][1][2],
                              value[2], ""))
            else:
                spans.append(("field dropped" if key else "entry dropped", first, value[2], ""))
            if value[0] == "string":
                for changed in changed_paths(text[value[1] + 1 : value[2] - 1]):
                    spans.append(("path changed", value[1] + 1, value[2] - 1, changed))
            walk(value)

    walk(_Json(text).value())
    return as_mutants(text, spans, line_numbers)


_CSS_COMMENT = re.compile(r"/\*.*?\*/", re.S)
_RULE = re.compile(r"([^{}]+)\{([^{}]*)\}")
_DECLARATION = re.compile(r"[\w-]+\s*:[^;{}]*;?")


def css_mutants(text, line_numbers=None):
    code = _blank(text, _CSS_COMMENT)
    spans = []
    for rule in _RULE.finditer(code):
        selectors = [(m.start(), m.end()) for m in re.finditer(r"[^,]+", rule.group(1)) if m.group().strip()]
        if len(selectors) > 1:
            base = rule.start(1)
            for index, (start, end) in enumerate(selectors):
                part = rule.group(1)[start:end]
                left = base + start + len(part) - len(part.lstrip())
                if index + 1 < len(selectors):
                    spans.append(("selector dropped", left, base + selectors[index + 1][0] + 1, ""))
                else:
                    spans.append(("selector dropped", base + selectors[index - 1][1],
                                  base + start + len(part.rstrip()), ""))
        body_start = rule.start(2)
        for declaration in _DECLARATION.finditer(rule.group(2)):
            start, end = body_start + declaration.start(), body_start + declaration.end()
            spans.append(("declaration dropped", start, end, ""))
            value_start = start + declaration.group().index(":") + 1
            value = code[value_start:end]
            if "!important" in value:
                at = value_start + value.index("!important")
                spans.append(("declaration dropped", at - 1 if code[at - 1] == " " else at,
                              at + len("!important"), ""))
    return as_mutants(text, spans, line_numbers)
