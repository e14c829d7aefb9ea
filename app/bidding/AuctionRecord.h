#pragma once

#include <QString>

#include <array>

// The bid list's working copy of one auction: twelve text fields, indexed in
// this order.
struct AuctionRecord {
    enum Field {
        ItemNumber,
        Title,
        Close,
        MaxBid,
        CurrentBid,
        Currency,
        LeadTime,
        BidTime,
        Active,
        BidPlaced,
        Closed,
        Bidder,
        FieldCount
    };
    std::array<QString, FieldCount> fields;

    QString& operator[](Field field) { return fields[field]; }
    const QString& operator[](Field field) const { return fields[field]; }
};
