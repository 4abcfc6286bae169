#!/usr/bin/env python3
"""An independent reading of the pre-programming state machine in project
files: for each file given, the section [State] read with configparser and
each state's 16-bit word packed from its pin codes by the documented table of
contributions. Prints one JSON object: file name -> {"delays": [...],
"words": [...]} for states 0 to 4. With --basic, a state whose "Enable" is not
the integer 1 has the word 0."""

import configparser
import json
import sys

# Bits a code sets, for RESET and O/P1 to O/P5.
CONTRIBUTIONS = {
    "TRI":       (0x0000, 0x0040, 0x0080, 0x0100, 0x0400, 0x0800),
    "ODH":       (0x2000, 0x0041, 0x0082, 0x0104, 0x0408, 0x0810),
    "ODL":       (0x1000, 0x0001, 0x0002, 0x0004, 0x0008, 0x0010),
    "OCL":       (0, 0, 0, 0, 0, 0),
    "LAH":       (0x2000, 0, 0, 0, 0, 0),
    "LAL":       (0x1000, 0, 0, 0, 0, 0),
    "VPP_ON":    (0x4000, 0, 0, 0, 0, 0),
    "VPP_AH":    (0x6000, 0, 0, 0, 0, 0),
    "VPP_AL":    (0x5000, 0, 0, 0, 0, 0),
    "UARTI":     (0, 0x0021, 0x0022, 0, 0, 0),
    "UART_8N1":  (0, 0x0061, 0x0062, 0, 0, 0),
    "UART_7E1":  (0, 0x00E1, 0x00E2, 0, 0, 0),
    "USART_PDI": (0, 0x0D23, 0x0D23, 0, 0, 0),
    "UART_8E2":  (0, 0x0060, 0x0060, 0, 0, 0),
    "SCK2_IN":   (0, 0, 0, 0, 0x0208, 0),
    "SCK2_EN":   (0, 0, 0, 0, 0x0608, 0),
}


def state_section(path):
    parser = configparser.RawConfigParser(delimiters=("=",), strict=False, interpolation=None)
    parser.optionxform = str.lower
    with open(path, encoding="utf-8-sig", errors="replace") as source:
        parser.read_file(source)
    for name in parser.sections():
        if name.lower() == "state":
            return parser[name]
    return {}


def as_int(text):
    try:
        return int(text.strip())
    except ValueError:
        return 0


def main():
    args = sys.argv[1:]
    basic = "--basic" in args
    files = [a for a in args if a != "--basic"]
    result = {}
    for path in files:
        state = state_section(path)
        delays, words = [], []
        for i in range(5):
            key = lambda what: ("pin %d %s" % (i, what)).lower()
            codes = [state.get(key("reset"), "TRI")] + [state.get(key("outputstate%d" % j), "TRI") for j in range(1, 6)]
            word = 0
            for pin, code in enumerate(codes):
                word |= CONTRIBUTIONS.get(code, (0,) * 6)[pin]
            if basic and as_int(state.get(key("enable"), "0")) != 1:
                word = 0
            delays.append(as_int(state.get(key("delay"), "0")))
            words.append(word)
        result[path] = {"delays": delays, "words": words}
    print(json.dumps(result))


if __name__ == "__main__":
    main()
