#!/usr/bin/env python3
"""An independent check of a compiled project file (.PRJ), written from the
file's documented layout alone: block framing, numbering and checksums, the
header's block count and magic, the configuration checksum, the block layout
words, the page-checksum blocks and the file length. Optionally compares the
flash pages with a binary image (such as objcopy made from the data file)
and checks the CRC-32/MPEG-2 a Sigma flash image ends with.

Prints "OK" and exits 0, or prints what is wrong and exits 1."""

import argparse
import struct
import sys


def fail(message):
    print(message)
    sys.exit(1)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("prj")
    parser.add_argument("--flash-bin", help="binary image the flash pages must equal")
    parser.add_argument("--flash-offset", type=lambda t: int(t, 0), default=0,
                        help="offset in the binary image of the first flash page")
    parser.add_argument("--fill", type=lambda t: int(t, 0), default=0xFF,
                        help="byte of flash the binary image does not cover")
    parser.add_argument("--swapped", action="store_true", help="flash words stored with their bytes exchanged")
    parser.add_argument("--sigma-crc", action="store_true",
                        help="the flash pages end with the CRC-32/MPEG-2 of the bytes before it")
    args = parser.parse_args()

    data = open(args.prj, "rb").read()
    if len(data) < 3 * 259:
        fail("shorter than the three leading blocks")

    def check_block(at, size, number):
        block = data[at:at + size + 3]
        if len(block) != size + 3:
            fail("block %d cut short" % number)
        if (block[size] << 8 | block[size + 1]) != number:
            fail("block at %d carries number %d, expected %d" % (at, block[size] << 8 | block[size + 1], number))
        if sum(block) % 256 != 0:
            fail("block %d fails its checksum" % number)
        return block[:size]

    header = check_block(0, 256, 0)
    config = check_block(259, 256, 1)
    check_block(518, 256, 2)
    if header[4:8] != b"VXTR":
        fail("magic is %r" % header[4:8])
    if any(header[249:256]) or any(config[186:256]):
        fail("padding of the header or configuration block is not zero")
    block_count = struct.unpack_from("<i", header, 0)[0]
    page_size = struct.unpack_from("<H", header, 233)[0]
    if page_size not in (256, 264):
        fail("flash page size %d" % page_size)
    if sum(config[32:138]) % 256 != 0:
        fail("configuration checksum wrong")
    code_start, data_start, image_end = struct.unpack_from(">HHH", config, 122)
    if code_start != 3 or data_start < code_start or image_end < data_start:
        fail("block layout words %d %d %d" % (code_start, data_start, image_end))
    flash_pages = data_start - code_start
    eeprom_pages = image_end - data_start
    pages = flash_pages + eeprom_pages
    sum_blocks = (pages + 255) // 256
    if block_count != 3 + pages + sum_blocks:
        fail("block count %d, layout gives %d" % (block_count, 3 + pages + sum_blocks))
    length = 777 + flash_pages * (page_size + 3) + eeprom_pages * 259 + sum_blocks * 259
    if len(data) != length:
        fail("file holds %d bytes, layout gives %d" % (len(data), length))

    at = 777
    number = 3
    page_sums = []
    flash = bytearray()
    for page in range(pages):
        size = page_size if page < flash_pages else 256
        body = check_block(at, size, number)
        page_sums.append((256 - sum(body) % 256) % 256)
        if page < flash_pages:
            flash += body
        at += size + 3
        number += 1
    for n in range(sum_blocks):
        body = check_block(at, 256, number)
        expected = page_sums[n * 256:(n + 1) * 256]
        expected += [0] * (256 - len(expected))
        if list(body) != expected:
            fail("page-checksum block %d wrong" % n)
        at += 259
        number += 1

    if args.swapped:
        words = bytearray(flash)
        words[0::2], words[1::2] = flash[1::2], flash[0::2]
        flash = words
    if args.flash_bin:
        image = open(args.flash_bin, "rb").read()[args.flash_offset:]
        image += bytes([args.fill]) * max(0, len(flash) - len(image))
        if bytes(flash) != image[:len(flash)]:
            first = next(i for i in range(len(flash)) if flash[i] != image[i])
            fail("flash byte %d is 0x%02X, the data file gives 0x%02X" % (first, flash[first], image[first]))
    if args.sigma_crc:
        import crcmod.predefined
        crc = crcmod.predefined.mkCrcFun("crc-32-mpeg")(bytes(flash[:-4]))
        if struct.unpack(">I", bytes(flash[-4:]))[0] != crc:
            fail("Sigma CRC wrong")
    print("OK")


main()
