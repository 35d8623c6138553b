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
