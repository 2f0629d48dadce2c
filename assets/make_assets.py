#!/usr/bin/python3
# Regenerates assets/pics and assets/eula from the repo root: python3 assets/make_assets.py
# Needs Debian's python3-pil and fonts-dejavu-core; the build only copies the output.
import html
import os
import struct

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
PICS = os.path.join(HERE, "pics")
EULA = os.path.join(HERE, "eula")
BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"

WINDOW_BG = (49, 53, 66)
BAR_BG = (39, 43, 59)
TEAL = (25, 142, 123)
RED = (196, 58, 58)
WHITE = (255, 255, 255)
SS = 4  # supersampling factor for shapes; text is drawn at final size to keep hinting crisp

# (file stem, English label, Czech label)
BUTTONS = [
    ("decline", "Decline", "Odmítnout"),
    ("accept", "Accept", "Souhlasím"),
    ("yes", "Yes", "Ano"),
    ("no", "No", "Ne"),
    ("continue", "Continue", "Pokračovat"),
    ("cancel", "Cancel", "Zrušit"),
]
# state suffix -> (face, border)
BUTTON_STATES = {"n": (WINDOW_BG, TEAL), "h": (TEAL, WHITE)}
# window glyph buttons: stem -> hover background
GLYPHS = {"min": TEAL, "end": RED}


def save_jpeg(img, name):
    # 4:4:4 keeps the thin teal/white edges and small labels free of colour bleed.
    img.convert("RGB").save(os.path.join(PICS, name), "JPEG", quality=92,
                            subsampling=0, optimize=False, progressive=False)


def supersampled(size, bg, paint):
    w, h = size
    big = Image.new("RGB", (w * SS, h * SS), bg)
    paint(ImageDraw.Draw(big))
    return big.resize(size, Image.LANCZOS)


def dialog_button(label, face, border):
    w, h = 144, 39

    def paint(d):
        d.rounded_rectangle((0, 0, w * SS - 1, h * SS - 1), radius=7 * SS,
                            fill=face, outline=border, width=SS)

    img = supersampled((w, h), BAR_BG, paint)
    ImageDraw.Draw(img).text((w / 2, h / 2), label, fill=WHITE,
                             font=ImageFont.truetype(BOLD, 15), anchor="mm")
    return img


def glyph_button(stem, bg):
    def paint(d):
        s = SS
        if stem == "min":
            d.rectangle((3 * s, 9 * s, 11 * s - 1, 11 * s - 1), fill=WHITE)
        else:
            d.line((3.5 * s, 3.5 * s, 10.5 * s, 10.5 * s), fill=WHITE, width=int(1.6 * s))
            d.line((3.5 * s, 10.5 * s, 10.5 * s, 3.5 * s), fill=WHITE, width=int(1.6 * s))

    return supersampled((14, 14), bg, paint)


def emblem_mask(side):
    """White check mark in a teal disc, as (colour, alpha) layers at `side` pixels."""
    big = side * SS
    colour = Image.new("RGB", (big, big), TEAL)
    alpha = Image.new("L", (big, big), 0)
    ImageDraw.Draw(alpha).ellipse((0, 0, big - 1, big - 1), fill=255)
    pts = [(0.27 * big, 0.52 * big), (0.44 * big, 0.69 * big), (0.74 * big, 0.33 * big)]
    ImageDraw.Draw(colour).line(pts, fill=WHITE, width=max(SS, round(0.12 * big)), joint="curve")
    return colour.resize((side, side), Image.LANCZOS), alpha.resize((side, side), Image.LANCZOS)


def logo():
    img = Image.new("RGB", (274, 43), WINDOW_BG)
    colour, alpha = emblem_mask(31)
    img.paste(colour, (6, 6), alpha)
    d = ImageDraw.Draw(img)
    font = ImageFont.truetype(BOLD, 23)
    x = 46
    d.text((x, 21.5), "Velmor", fill=WHITE, font=font, anchor="lm")
    x += d.textlength("Velmor ", font=font)
    d.text((x, 21.5), "Svcmend", fill=TEAL, font=font, anchor="lm")
    return img


def write_ico(path, sizes):
    # Hand-written because PIL stores PNG entries; classic 32-bit BGRA DIBs with an AND mask are
    # the form every ICO reader (wxWidgets' included, on any platform and version) understands.
    blobs = []
    for side in sizes:
        colour, alpha = emblem_mask(side)
        px = Image.merge("RGBA", (*colour.split(), alpha)).load()
        rows = range(side - 1, -1, -1)  # DIBs are stored bottom-up
        xor = bytearray()
        for y in rows:
            for x in range(side):
                r, g, b, a = px[x, y]
                xor += bytes((b, g, r, a))
        stride = ((side + 31) // 32) * 4
        mask = bytearray()
        for y in rows:
            row = bytearray(stride)
            for x in range(side):
                if px[x, y][3] < 128:
                    row[x // 8] |= 0x80 >> (x % 8)
            mask += row
        header = struct.pack("<IiiHHIIiiII", 40, side, side * 2, 1, 32, 0,
                             len(xor) + len(mask), 0, 0, 0, 0)
        blobs.append(header + xor + mask)
    out = struct.pack("<HHH", 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for side, blob in zip(sizes, blobs):
        out += struct.pack("<BBBBHHII", side % 256, side % 256, 0, 0, 1, 32, len(blob), offset)
        offset += len(blob)
    with open(path, "wb") as f:
        f.write(out + b"".join(blobs))


EULA_TEXT = {
    "us": ("Velmor Svcmend - Licence Agreement", [
        ("Grant of use",
         "Velmor Ltd. grants you a free, non-exclusive right to run Velmor Svcmend on computers "
         "that you own or administer. You may not sell the program or distribute modified "
         "copies of it under its name."),
        ("What the program changes on your computer",
         "The program repairs the configuration of the Windows service BFE (Base Filtering "
         "Engine) and then restarts the computer so that the repair takes effect. After the "
         "restart it removes itself from the computer. Save your work and close other programs "
         "before you continue."),
        ("No warranty",
         "The program is provided \"as is\", without warranty of any kind, express or implied, "
         "including the warranties of merchantability and fitness for a particular purpose."),
        ("Limitation of liability",
         "In no event shall Velmor Ltd. be liable for any damages arising from the use of, or "
         "inability to use, the program, including loss of data or profit, even if it was "
         "advised of the possibility of such damages."),
        ("Acceptance",
         "By choosing Accept you confirm that you have read these terms and agree to them. "
         "If you do not agree, choose Decline and do not use the program."),
    ]),
    "cz": ("Velmor Svcmend - Licenční ujednání", [
        ("Udělení licence",
         "Společnost Velmor Ltd. vám uděluje bezplatné, nevýhradní právo používat program "
         "Velmor Svcmend na počítačích, které vlastníte nebo spravujete. Program nesmíte prodávat "
         "ani šířit jeho upravené kopie pod jeho názvem."),
        ("Co program na počítači změní",
         "Program opraví konfiguraci služby systému Windows BFE (Base Filtering Engine) a poté "
         "restartuje počítač, aby se oprava projevila. Po restartu se program z počítače sám "
         "odstraní. Než budete pokračovat, uložte rozpracovanou práci a zavřete ostatní programy."),
        ("Bez záruky",
         "Program je poskytován „tak, jak je“, bez jakékoli výslovné či předpokládané záruky, "
         "včetně záruky prodejnosti a vhodnosti pro určitý účel."),
        ("Omezení odpovědnosti",
         "Společnost Velmor Ltd. v žádném případě neodpovídá za škody vzniklé použitím programu "
         "nebo nemožností jej použít, včetně ztráty dat nebo ušlého zisku, a to ani tehdy, byla-li "
         "na možnost takových škod upozorněna."),
        ("Souhlas",
         "Volbou Souhlasím potvrzujete, že jste tyto podmínky přečetli a přijímáte je. "
         "Pokud s nimi nesouhlasíte, zvolte Odmítnout a program nepoužívejte."),
    ]),
}


def write_eula(lang, title, sections):
    parts = ['<html><head><meta http-equiv="Content-Type" content="text/html; charset=utf-8">',
             f"<title>{html.escape(title)}</title></head><body>",
             f"<h3>{html.escape(title)}</h3>"]
    for i, (heading, text) in enumerate(sections, 1):
        parts.append(f"<p><b>{i}. {html.escape(heading)}</b><br>{html.escape(text, quote=False)}</p>")
    parts.append("</body></html>\n")
    with open(os.path.join(EULA, f"license_{lang}.htm"), "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(parts))


def main():
    os.makedirs(PICS, exist_ok=True)
    os.makedirs(EULA, exist_ok=True)
    for stem, english, czech in BUTTONS:
        for state, (face, border) in BUTTON_STATES.items():
            save_jpeg(dialog_button(english, face, border), f"{stem}_{state}.jpg")
            save_jpeg(dialog_button(czech, face, border), f"{stem}_cz_{state}.jpg")
    for stem, hover_bg in GLYPHS.items():
        save_jpeg(glyph_button(stem, WINDOW_BG), f"{stem}_n.jpg")
        save_jpeg(glyph_button(stem, hover_bg), f"{stem}_h.jpg")
    save_jpeg(logo(), "Velmor_Svcmend.jpg")
    write_ico(os.path.join(PICS, "Velmor_default.ico"), [16, 32, 48])
    for lang, (title, sections) in EULA_TEXT.items():
        write_eula(lang, title, sections)


if __name__ == "__main__":
    main()
