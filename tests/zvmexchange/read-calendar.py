#!/usr/bin/env python3
"""Reads an iCalendar file with python3-icalendar, a parser of its own, and
prints each event: UID, SUMMARY, DTSTART, DTEND, DTSTAMP, the RRULE as read,
and the event's days in 2027 and 2028 as dateutil expands the rule."""
import datetime
import sys

import icalendar
from dateutil import rrule

with open(sys.argv[1], "rb") as f:
    calendar = icalendar.Calendar.from_ical(f.read())

print("VERSION", calendar["VERSION"], "PRODID", calendar["PRODID"])
for event in calendar.walk("VEVENT"):
    start = event.decoded("DTSTART")
    rule = event["RRULE"].to_ical().decode()
    days = rrule.rrulestr(rule, dtstart=datetime.datetime.combine(start, datetime.time()))
    shown = [d.date().isoformat() for d in days.between(
        datetime.datetime(2027, 1, 1), datetime.datetime(2028, 12, 31), inc=True)]
    print("\t".join([
        str(event["UID"]),
        str(event["SUMMARY"]),
        start.isoformat(),
        event.decoded("DTEND").isoformat(),
        event.decoded("DTSTAMP").isoformat(),
        rule,
        " ".join(shown),
    ]))
