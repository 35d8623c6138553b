#!/bin/sh
# Rebuilds the encoded texts of the conversion tests from the prose in
# prose/ (UTF-8), and the binary samples. Run from this folder.
set -eu
iconv -f UTF-8 -t UTF-8 prose/fr.txt > fr.utf-8.txt
iconv -f UTF-8 -t UTF-16 prose/de.txt > de.utf-16.txt
iconv -f UTF-8 -t WINDOWS-1252 prose/es.txt > es.windows-1252.txt
iconv -f UTF-8 -t ISO-8859-2 prose/pl.txt > pl.iso-8859-2.txt
iconv -f UTF-8 -t WINDOWS-1251 prose/ru.txt > ru.windows-1251.txt
iconv -f UTF-8 -t KOI8-R prose/ru.txt > ru.koi8-r.txt
iconv -f UTF-8 -t SHIFT_JIS prose/ja.txt > ja.shift_jis.txt
iconv -f UTF-8 -t EUC-KR prose/ko.txt > ko.euc-kr.txt
iconv -f UTF-8 -t BIG5 prose/zh-tw.txt > zh-tw.big5.txt
iconv -f UTF-8 -t GB18030 prose/zh-cn.txt > zh-cn.gb18030.txt
# UTF-8 prose with a cut sequence, a lone continuation byte and an
# overlong form: not UTF-8, not binary.
{ head -c 200 prose/fr.txt; printf '\xc3 \x80 \xc0\xaf '; tail -c 200 prose/fr.txt; } > invalid-utf-8.txt
# Pages whose label browsers read as another charset: ISO-8859-1 holding
# windows-1252's quotes, dash and euro sign, ISO-8859-9 windows-1254's.
printf '<html><head><meta charset="iso-8859-1"><title>Angebot</title></head>\n<body><p id="offer">\342\200\234Sonderpreis\342\200\235 \342\200\223 12 \342\202\254 f\303\274r Caf\303\251</p></body></html>\n' |
    iconv -f UTF-8 -t WINDOWS-1252 > latin1-labelled.html
printf '<html><head><meta charset="iso-8859-9"><title>Fiyat</title></head>\n<body><p id="offer">\342\200\234Do\304\237ru\342\200\235 \342\200\223 12 \342\202\254</p></body></html>\n' |
    iconv -f UTF-8 -t WINDOWS-1254 > latin5-labelled.html
gzip -9 -n -c prose/de.txt > de.txt.gz
python3 - <<'PY'
import struct, zlib
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
width, height = 16, 16
rows = b"".join(b"\x00" + b"".join(bytes((x * 16, y * 16, 128)) for x in range(width)) for y in range(height))
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) + \
      chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
open("gradient.png", "wb").write(png)
PY
# Pages that a browser reads right and that once read wrong here.
python3 - <<'PY'
import subprocess

def encode(text, charset):
    return subprocess.run(["iconv", "-f", "UTF-8", "-t", charset], input=text.encode("utf-8"),
                          stdout=subprocess.PIPE, check=True).stdout

def paragraphs(language):
    text = open("prose/%s.txt" % language, encoding="utf-8").read()
    return [p.strip() for p in text.split("\n\n") if p.strip()]

# One stray Latin-1 byte (an é, 0xE9, before a space) in a page of each
# multi-byte encoding, and in UTF-8, none of them labelled: a browser shows
# one U+FFFD there and the rest of the page right.
for charset, language, name in [("SHIFT_JIS", "ja", "stray-byte.shift_jis.html"),
                                ("EUC-JP", "ja", "stray-byte.euc-jp.html"),
                                ("EUC-KR", "ko", "stray-byte.euc-kr.html"),
                                ("BIG5", "zh-tw", "stray-byte.big5.html"),
                                ("UTF-8", "fr", "stray-byte.utf-8.html")]:
    first, second = paragraphs(language)[:2]
    page = (encode('<html><head><title>Page</title></head>\n<body>\n<p id="first">%s</p>\n<p id="stray">Caf'
                   % first, charset) + b"\xe9" +
            encode(' au lait</p>\n<p id="last">%s</p>\n</body></html>\n' % second, charset))
    open(name, "wb").write(page)

# Big5 as the web reads it holds the Hong Kong characters (哋 咗).
first, second = paragraphs("zh-tw")[:2]
open("hong-kong.big5.html", "wb").write(encode(
    '<html><head><title>Page</title></head>\n<body>\n<p id="first">%s</p>\n<p id="hk">佢哋都食咗飯</p>\n'
    '<p id="last">%s</p>\n</body></html>\n' % (first, second), "BIG5-HKSCS"))

# A charset named after a long script in the head (a meta inside the script
# is not the page's), and one named by an XML declaration only.
script = "".join("  var row%d = {id: %d, label: 'item %d', shown: true, width: %d};\n" % (i, i, i, 40 + i)
                 for i in range(60))
script += "  document.write('<meta charset=\"utf-8\">');\n" + script
for charset, meta, text, name in [
        ("ISO-8859-2", '<meta http-equiv="Content-Type" content="text/html; charset=iso-8859-2">',
         "Zażółć gęślą jaźń", "late-meta.iso-8859-2.html"),
        ("WINDOWS-1250", '<meta charset="windows-1250">', "Příliš žluťoučký kůň", "late-meta.windows-1250.html")]:
    open(name, "wb").write(encode(
        '<!DOCTYPE html>\n<html><head>\n<!-- <meta charset="utf-8"> -->\n<script>\n%s</script>\n%s\n'
        '<title>Page</title>\n</head>\n<body><p id="text">%s</p></body></html>\n' % (script, meta, text), charset))
open("declared.iso-8859-2.xml", "wb").write(encode(
    '<?xml version="1.0" encoding="iso-8859-2"?>\n<rss version="2.0"><channel><title>News</title>\n'
    '<item><title>Zażółć gęślą jaźń</title></item>\n</channel></rss>\n', "ISO-8859-2"))
PY
# Pages a browser reads by their meta: after an XML declaration that names
# another charset, after a server's warning printed before the page, and
# inside the body, both in the first 1 KB.
python3 - <<'PY'
import subprocess

def encode(text, charset):
    return subprocess.run(["iconv", "-f", "UTF-8", "-t", charset], input=text.encode("utf-8"),
                          stdout=subprocess.PIPE, check=True).stdout

russian = "Съешь же ещё этих мягких французских булок"
open("xml-declaration.windows-1251.html", "wb").write(encode(
    '<?xml version="1.0" encoding="iso-8859-1"?>\n<!DOCTYPE html>\n<html><head><meta charset="windows-1251">'
    '<title>Page</title></head>\n<body><p id="text">%s</p></body></html>\n' % russian, "WINDOWS-1251"))
polish = "Zażółć gęślą jaźń"
open("server-warning.iso-8859-2.html", "wb").write(encode(
    '<br />\n<b>Warning</b>:  Undefined variable $lang in <b>/srv/www/index.php</b> on line <b>3</b><br />\n'
    '<!DOCTYPE html>\n<html><head><meta charset="iso-8859-2"><title>Page</title></head>\n'
    '<body><p id="text">%s</p></body></html>\n' % polish, "ISO-8859-2"))
open("meta-in-body.iso-8859-2.html", "wb").write(encode(
    '<html><head><title>Page</title></head>\n<body><div id="top">Menu</div>\n<meta charset="iso-8859-2">\n'
    '<p id="text">%s</p></body></html>\n' % polish, "ISO-8859-2"))

# A stray byte before a multi-byte character: one U+FFFD, the character
# after it read afresh (EUC-JP's 0xA0 and 0xFF and its C1 byte 0x80;
# GBK's and gb18030's 0xFF).
for charset, label, name, strays in [("EUC-JP", "euc-jp", "stray-byte-before-kanji.euc-jp.html", [b"\xa0", b"\xff", b"\x80"]),
                                     ("GBK", "gbk", "stray-byte-before-hanzi.gbk.html", [b"\xff"]),
                                     ("GB18030", "gb18030", "stray-byte-before-hanzi.gb18030.html", [b"\xff"])]:
    japanese = charset == "EUC-JP"
    before, after = ("今日はいい天気です。", "日本語のテキスト") if japanese else ("今天天气很好。", "中文的文字")
    prose = open("prose/%s.txt" % ("ja" if japanese else "zh-cn"), encoding="utf-8").read().split("\n\n")[0].strip()
    page = encode('<html><head><meta charset="%s"><title>Page</title></head>\n<body>\n<p id="first">%s</p>\n'
                  % (label, prose), charset)
    for i, stray in enumerate(strays):
        page += encode('<p id="stray%d">%s' % (i + 1, before), charset) + stray + encode('%s</p>\n' % after, charset)
    page += b"</body></html>\n"
    open(name, "wb").write(page)
PY
